/*
 * Implements the scripted services for message boxes, file dialogs, pickers and the shell. Each
 * constructor installs its object as the service and each destructor sets that slot back to null.
 * Every call is recorded first, then answered from the queue or with a fixed default.
 */
#include "support/scripted.h"

namespace testsupport {

ScriptedMessages::ScriptedMessages() { services::setMessages(this); }
ScriptedMessages::~ScriptedMessages() { services::setMessages(nullptr); }

MessageAnswer ScriptedMessages::show(const MessageRequest &request)
{
    m_shown.append(request);
    if (!m_answers.isEmpty())
        return m_answers.dequeue();
    // With nothing queued, Ok buttons get Ok, OkCancel gets Cancel, and any other set gets No.
    return request.buttons == MessageButtons::Ok ? MessageAnswer::Ok
         : request.buttons == MessageButtons::OkCancel ? MessageAnswer::Cancel
                                                       : MessageAnswer::No;
}

QStringList ScriptedMessages::texts() const
{
    QStringList out;
    for (const MessageRequest &r : m_shown)
        out << r.text;
    return out;
}

ScriptedFiles::ScriptedFiles() { services::setFiles(this); }
ScriptedFiles::~ScriptedFiles() { services::setFiles(nullptr); }

QString ScriptedFiles::choose(const FileRequest &request)
{
    m_requests.append(request);
    // An empty queue yields a null string, the cancelled answer.
    return m_answers.isEmpty() ? QString() : m_answers.dequeue();
}

ScriptedPickers::ScriptedPickers() { services::setPickers(this); }
ScriptedPickers::~ScriptedPickers() { services::setPickers(nullptr); }

PickResult ScriptedPickers::pick(const PickRequest &request)
{
    m_requests.append(request);
    return m_answers.isEmpty() ? PickResult() : m_answers.dequeue();
}

ScriptedShell::ScriptedShell() { services::setShell(this); }
ScriptedShell::~ScriptedShell() { services::setShell(nullptr); }

bool ScriptedShell::open(const QString &fileOrUrl)
{
    opened << fileOrUrl;
    return true;
}

bool ScriptedShell::start(const QString &program, const QStringList &arguments)
{
    started << (QStringList{program} + arguments);
    return startSucceeds;
}

} // namespace testsupport
