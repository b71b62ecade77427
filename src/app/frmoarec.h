#pragma once

#include <QtCore/QStringList>
#include <QtWidgets/QWidget>

class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTextEdit;
class QTimer;

// The chat window of the office messages: a plain window (not a root window),
// always on top, that slides up from the bottom of the screen. It shows the
// exchange with its partners and sends the reply typed into Memo1 to each of
// them ("发 送" or F1); "退 出" or Esc closes and frees it.
class TfrmOARec : public QWidget
{
    Q_OBJECT
public:
    explicit TfrmOARec(QWidget *parent = nullptr);

    // The partners a reply goes to, by user number; the opener fills it
    // before showing the window.
    QStringList partnerUserNos;

    QLabel *SendOperator; // hidden: "发送人：" and the sender
    QLabel *lblSendTime;  // hidden: "发时间："
    QLabel *lblSubject;   // hidden: "信息主题："
    QTextEdit *ReceiveMsg;
    QPlainTextEdit *Memo1;
    QPushButton *btnSend;
    QPushButton *btnQuit;
    QTimer *tmrSlide;

    // The window's caption and the title of its frame, "与" + names + "对话".
    void setCaption(const QString &caption);
    // Adds a header line and the message to the pane and keeps it short.
    void addMessage(const QString &header, const QString &text);
    QStringList messageLines() const { return m_lines; }
    // The partners' rows read when the window was shown: user number and name.
    const QList<QPair<QString, QString>> &recipients() const { return m_recipients; }

    // Writes the memo to every partner, in one transaction, and logs it in the
    // pane under the operator's name and the server time. Throws DbError.
    void Send();

    // Over 12 lines, the second line goes until 11 remain; the first stays.
    static void trimMessageLines(QStringList &lines);

protected:
    void showEvent(QShowEvent *event) override;

private:
    void slide();
    void loadRecipients();

    QStringList m_lines;
    QList<QPair<QString, QString>> m_recipients;
};
