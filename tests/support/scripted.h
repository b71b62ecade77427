#pragma once

#include "platform/services.h"

#include <QtCore/QList>
#include <QtCore/QQueue>
#include <QtCore/QStringList>

namespace testsupport {

// Records every message box and answers from a queue; an unscripted question
// is answered No (and recorded, so the test sees it).
class ScriptedMessages final : public MessageService
{
public:
    ScriptedMessages();
    ~ScriptedMessages() override;

    MessageAnswer show(const MessageRequest &request) override;

    void answer(MessageAnswer a) { m_answers.enqueue(a); }
    void answerYes() { answer(MessageAnswer::Yes); }
    void answerNo() { answer(MessageAnswer::No); }

    const QList<MessageRequest> &shown() const { return m_shown; }
    QStringList texts() const;
    QString lastText() const { return m_shown.isEmpty() ? QString() : m_shown.last().text; }
    void clear() { m_shown.clear(); m_answers.clear(); }

private:
    QList<MessageRequest> m_shown;
    QQueue<MessageAnswer> m_answers;
};

// Answers file dialogs from a queue (empty means cancelled) and records requests.
class ScriptedFiles final : public FileDialogService
{
public:
    ScriptedFiles();
    ~ScriptedFiles() override;
    QString choose(const FileRequest &request) override;
    void answer(const QString &path) { m_answers.enqueue(path); }
    const QList<FileRequest> &requests() const { return m_requests; }

private:
    QList<FileRequest> m_requests;
    QQueue<QString> m_answers;
};

// Answers pickers from a queue (no answer means cancelled) and records requests.
class ScriptedPickers final : public PickerService
{
public:
    ScriptedPickers();
    ~ScriptedPickers() override;
    PickResult pick(const PickRequest &request) override;
    void answer(const PickResult &r) { m_answers.enqueue(r); }
    void answerRow(const QVariantMap &row) { answer(PickResult{true, {row}}); }
    void answerCancel() { answer(PickResult{}); }
    const QList<PickRequest> &requests() const { return m_requests; }

private:
    QList<PickRequest> m_requests;
    QQueue<PickResult> m_answers;
};

// Records what would be opened or started; start() succeeds unless told not to.
class ScriptedShell final : public ShellService
{
public:
    ScriptedShell();
    ~ScriptedShell() override;
    bool open(const QString &fileOrUrl) override;
    bool start(const QString &program, const QStringList &arguments) override;
    QStringList opened;
    QList<QStringList> started; // program first, then its arguments
    bool startSucceeds = true;
};

} // namespace testsupport
