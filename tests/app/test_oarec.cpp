/*
 * Checks the OA message window. Sending writes one FZOAInfo row for each user in partnerUserNos
 * and echoes the message into the pane. The window slides up on its timer and stops. The pane
 * keeps its first line plus the latest ten. SetUp adds three users, one with a quote in the name,
 * and logs in the administrator.
 */
#include "appfixture.h"

#include "app/frmoarec.h"
#include "platform/dialect.h"

#include <QtCore/QPointer>
#include <QtCore/QTimer>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>

using apptest::AppTest;

namespace {

class OARecTest : public AppTest
{
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        addUser(QStringLiteral("U01"), QStringLiteral("u01"), QStringLiteral("张三"));
        addUser(QStringLiteral("U02"), QStringLiteral("u02"), QStringLiteral("O'Neil"));
        addUser(QStringLiteral("U03"), QStringLiteral("u03"), QStringLiteral("王五"));
        logInAdministrator();
    }
};

TEST_P(OARecTest, SendingWritesOneRowPerPartner)
{
    // Held by a QPointer, so the test can see the window delete itself after btnQuit.
    QPointer<TfrmOARec> w = new TfrmOARec;
    EXPECT_EQ(w->windowTitle(), QStringLiteral("OA接收"));
    EXPECT_TRUE(w->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_EQ(w->width(), 389);
    w->partnerUserNos = {QStringLiteral("U01"), QStringLiteral("U02")};
    w->show();
    ASSERT_EQ(w->recipients().size(), 2);

    // The quote in the text checks that it reaches the table and the pane unchanged.
    w->Memo1->setPlainText(QStringLiteral("明天交货 O'Neil"));
    w->btnSend->click();
    SqlCursor c = shared().query(QStringLiteral("SELECT SendOperaterID, ReceiveOperaterID, SendSubject, SendMsg, Flag, "
                                                "SendTime FROM FZOAInfo ORDER BY ReceiveOperaterID"));
    QStringList rows;
    QString sendTime;
    while (c.next()) {
        rows << QStringList{c.value(0).toString(), c.value(1).toString(), c.value(2).toString(), c.value(3).toString(),
                            c.value(4).toString()}
                    .join(u'|');
        sendTime = c.value(5).toString();
    }
    // Rows come back sorted by receiver, one for each partner: sender 001, an empty subject, the
    // text and Flag 0. U03 is not a partner and gets nothing.
    EXPECT_EQ(rows, (QStringList{QStringLiteral("001|U01||明天交货 O'Neil|0"), QStringLiteral("001|U02||明天交货 O'Neil|0")}));
    // SendTime is read as text in yyyy-MM-dd HH:mm:ss form and must lie within a minute of now.
    EXPECT_LE(std::abs(QDateTime::fromString(sendTime, QStringLiteral("yyyy-MM-dd HH:mm:ss")).secsTo(QDateTime::currentDateTime())),
              60);
    const QStringList lines = w->messageLines();
    ASSERT_EQ(lines.size(), 2);
    // The pane gains a header line with the sender's name and the server date, then the text
    // itself.
    EXPECT_TRUE(lines[0].startsWith(QStringLiteral("系统管理员 ") + dialect::serverNow(shared()).date().toString(Qt::ISODate)));
    EXPECT_EQ(lines[1], QStringLiteral("明天交货 O'Neil"));
    EXPECT_TRUE(w->Memo1->toPlainText().isEmpty());

    w->btnQuit->click(); // closes and frees the window
    // Closing only schedules the deletion; delivering DeferredDelete is what frees the window.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(w.isNull());
}

TEST(OARec, TheWindowSlidesUpAndStops)
{
    TfrmOARec w;
    // The window lives on the stack, so delete-on-close is turned off.
    w.setAttribute(Qt::WA_DeleteOnClose, false);
    w.move(100, 800);
    w.show();
    EXPECT_TRUE(w.tmrSlide->isActive());
    EXPECT_EQ(w.tmrSlide->interval(), 150);
    // Invoking timeout by hand steps the slide without waiting. The cap of 20 ends the loop if the
    // timer never stops.
    for (int i = 0; i < 20 && w.tmrSlide->isActive(); ++i)
        QMetaObject::invokeMethod(w.tmrSlide, "timeout");
    // Trace: 800, 740, 680, 620, 560, 500, 440 and 380 are all above 362, so each step moves up
    // 60. From 380 it reaches 320 after eight steps, and the timer stops.
    EXPECT_EQ(w.y(), 800 - 8 * 60); // up by 60 while below 362: 800 ... 380, 320
    EXPECT_FALSE(w.tmrSlide->isActive());
    EXPECT_TRUE(w.recipients().isEmpty()); // no partner, nobody to write to
}

JY_BOTH_ENGINES(OARecTest);

TEST(OARec, ThePaneKeepsItsFirstLineAndTheLatestTen)
{
    QStringList lines;
    for (int i = 1; i <= 14; ++i)
        lines << QString::number(i);
    // With 14 lines, "1" stays, 2 to 4 go and 5 to 14 remain, 11 in all. A list of 12 is left
    // untouched.
    TfrmOARec::trimMessageLines(lines);
    EXPECT_EQ(lines, (QStringList{QStringLiteral("1"), QStringLiteral("5"), QStringLiteral("6"), QStringLiteral("7"),
                                  QStringLiteral("8"), QStringLiteral("9"), QStringLiteral("10"), QStringLiteral("11"),
                                  QStringLiteral("12"), QStringLiteral("13"), QStringLiteral("14")}));
    QStringList twelve(12, QStringLiteral("x"));
    TfrmOARec::trimMessageLines(twelve);
    EXPECT_EQ(twelve.size(), 12);

    TfrmOARec w;
    // Seven messages add two lines each, 14 in all, trimmed to 11. The first header line is kept
    // and the last text comes last.
    for (int i = 0; i < 7; ++i)
        w.addMessage(QStringLiteral("张三 2024-05-15 10:0%1:00").arg(i), QStringLiteral("消息%1").arg(i));
    EXPECT_EQ(w.messageLines().size(), 11);
    EXPECT_EQ(w.messageLines().first(), QStringLiteral("张三 2024-05-15 10:00:00"));
    EXPECT_EQ(w.messageLines().last(), QStringLiteral("消息6"));
}

} // namespace
