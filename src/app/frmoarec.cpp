/*
 * Shows an always-on-top message window that slides up the screen on a 150 ms timer, reads the
 * partners' names when shown, and writes each reply as one FZOAInfo row per partner.
 * partnerUserNos must be set before the window is first shown, because loadRecipients runs then
 * and Send writes only to the rows it found. The pane keeps a rolling list of header and text
 * lines, trimmed after every addition. Closing the window deletes it.
 */
#include "app/frmoarec.h"

#include "app/dateformats.h"
#include "app/dmfm.h"
#include "app/logincontext.h"
#include "app/servertime.h"

#include <QtCore/QTimer>
#include <QtGui/QShowEvent>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTextEdit>
#include <QtWidgets/QVBoxLayout>

namespace {

QLabel *hiddenLabel(QWidget *owner, const char *name)
{
    auto *l = new QLabel(owner);
    l->setObjectName(QString::fromLatin1(name));
    l->hide();
    return l;
}

} // namespace

TfrmOARec::TfrmOARec(QWidget *parent) : QWidget(parent, Qt::Window | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("frmOARec"));
    setAttribute(Qt::WA_DeleteOnClose);
    setCaption(QStringLiteral("OA接收"));
    setFixedSize(389, 416);

    SendOperator = hiddenLabel(this, "SendOperator");
    lblSendTime = hiddenLabel(this, "lblSendTime");
    lblSubject = hiddenLabel(this, "lblSubject");
    // The three caption labels stay hidden, like the value labels above them.
    for (const auto &[name, caption] : {std::pair{"Label1", "发送人："}, std::pair{"Label2", "信息主题："},
                                         std::pair{"Label3", "发时间："}}) {
        QLabel *l = hiddenLabel(this, name);
        l->setText(QString::fromUtf8(caption));
    }

    ReceiveMsg = new QTextEdit(this);
    ReceiveMsg->setObjectName(QStringLiteral("ReceiveMsg"));
    ReceiveMsg->setReadOnly(true);
    ReceiveMsg->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setMaximumHeight(110);

    btnSend = new QPushButton(QStringLiteral("发 送"), this);
    btnSend->setObjectName(QStringLiteral("btnSend"));
    btnSend->setShortcut(Qt::Key_F1);
    btnQuit = new QPushButton(QStringLiteral("退 出"), this);
    btnQuit->setObjectName(QStringLiteral("btnQuit"));
    btnQuit->setShortcut(Qt::Key_Escape);
    connect(btnSend, &QPushButton::clicked, this, &TfrmOARec::Send);
    connect(btnQuit, &QPushButton::clicked, this, &QWidget::close);

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(new QLabel(QStringLiteral("发送（F1）"), this));
    buttons->addWidget(new QLabel(QStringLiteral("退出（Esc）"), this));
    buttons->addStretch();
    buttons->addWidget(btnSend);
    buttons->addWidget(btnQuit);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(ReceiveMsg, 1);
    layout->addWidget(Memo1);
    layout->addLayout(buttons);

    tmrSlide = new QTimer(this);
    tmrSlide->setInterval(150);
    connect(tmrSlide, &QTimer::timeout, this, &TfrmOARec::slide);
}

void TfrmOARec::setCaption(const QString &caption)
{
    setWindowTitle(caption);
}

void TfrmOARec::trimMessageLines(QStringList &lines)
{
    // Worked example: 14 lines leads to index 1 being removed three times, leaving 11 lines with
    // the first one kept.
    if (lines.size() <= 12)
        return;
    while (lines.size() > 11)
        lines.removeAt(1);
}

void TfrmOARec::addMessage(const QString &header, const QString &text)
{
    // Each message adds two lines. The pane holds 12 lines after six messages; the seventh makes
    // 14, which are trimmed to 11.
    m_lines << header << text;
    trimMessageLines(m_lines);
    ReceiveMsg->setPlainText(m_lines.join(u'\n'));
}

void TfrmOARec::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // A show caused by the window system, such as restoring from minimized, skips the slide and
    // the reload.
    if (event->spontaneous())
        return;
    tmrSlide->start();
    Memo1->setFocus();
    loadRecipients();
}

void TfrmOARec::slide()
{
    // Moves up 60 pixels per tick while y is above 362. From y = 600 it goes to 540, 480, 420,
    // then 360, and stops on the next tick.
    if (y() > 362)
        move(x(), y() - 60);
    else
        tmrSlide->stop();
}

void TfrmOARec::loadRecipients()
{
    m_recipients.clear();
    // An empty list would leave the IN list empty, so no query runs and later sends go to nobody.
    if (partnerUserNos.isEmpty())
        return;
    QStringList marks;
    Params params;
    for (int i = 0; i < partnerUserNos.size(); ++i) {
        // One named placeholder per user number (:p0, :p1, ...), bound in the same order.
        marks << QStringLiteral(":p%1").arg(i);
        params.append({QStringLiteral("p%1").arg(i), partnerUserNos[i]});
    }
    SqlCursor c = sharedConnection().query(
        QStringLiteral("SELECT UserNo, UserName FROM JBUser WHERE UserNo IN (%1)").arg(marks.join(u',')), params);
    while (c.next())
        m_recipients.append({c.value(0).toString(), c.value(1).toString()});
}

void TfrmOARec::Send()
{
    Database &db = sharedConnection();
    const LoginContext &ctx = loginContext();
    const QString text = Memo1->toPlainText();
    // The stored send time comes from this machine's clock, while the pane header shows the server
    // time.
    const QString sentAt = DateTimeToStr(QDateTime::currentDateTime()); // the sender's own clock
    Transaction t(db);
    // Rows are inserted inside one transaction, with an empty subject and Flag 0. With no
    // recipients the commit writes nothing, but the message is still shown.
    for (const auto &recipient : std::as_const(m_recipients))
        db.exec(QStringLiteral("INSERT INTO FZOAInfo (SendOperaterID, ReceiveOperaterID, SendTime, SendSubject, "
                               "SendMsg, Flag) VALUES (:SendOperaterID, :ReceiveOperaterID, :SendTime, "
                               ":SendSubject, :SendMsg, 0)"),
                {{QStringLiteral("SendOperaterID"), ctx.UserNo},
                 {QStringLiteral("ReceiveOperaterID"), recipient.first},
                 {QStringLiteral("SendTime"), sentAt},
                 {QStringLiteral("SendSubject"), QString()},
                 {QStringLiteral("SendMsg"), text}});
    // Reached only if every insert returned; a throwing exec skips both the commit and the pane
    // update.
    t.commit();
    addMessage(ctx.UserName + u' ' + DateTimeToStr(GetServerTime(db)), text);
    // The memo is cleared only after a successful commit.
    Memo1->clear();
}
