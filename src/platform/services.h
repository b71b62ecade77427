#pragma once

#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QVariantMap>

class QWidget;
class DbError;

// Message boxes, file dialogs, pickers and the shell go through one service each,
// so that tests queue the operator's answers and read what was shown.

enum class MessageIcon { None, Information, Warning, Error, Question };
enum class MessageButtons { Ok, YesNo, OkCancel, YesNoCancel };
enum class MessageAnswer { Ok, Yes, No, Cancel };

struct MessageRequest
{
    QString caption;
    QString text;
    MessageIcon icon = MessageIcon::Information;
    MessageButtons buttons = MessageButtons::Ok;
};

class MessageService
{
public:
    virtual ~MessageService() = default;
    virtual MessageAnswer show(const MessageRequest &request) = 0;
};

struct FileRequest
{
    enum Kind { Open, Save, Folder } kind = Open;
    QString caption;
    QString folder;
    QString fileName;
    // Filters as the windows write them: "打印报表(*.frf)|*.frf|所有文件(*.*)|*.*".
    QString filter;
};

class FileDialogService
{
public:
    virtual ~FileDialogService() = default;
    // The chosen path, or empty when the operator cancelled.
    virtual QString choose(const FileRequest &request) = 0;
};

// A picker is asked for by its window class and returns the chosen rows.
struct PickRequest
{
    QString picker;      // e.g. "TfrmSelectGoods"
    QString prefill;     // text the operator typed before the picker opened
    QVariantMap options; // picker-specific settings (filters, multi-select, ...)
};

struct PickResult
{
    bool accepted = false;
    QList<QVariantMap> rows; // column name -> value, one map per chosen row
};

class PickerService
{
public:
    virtual ~PickerService() = default;
    virtual PickResult pick(const PickRequest &request) = 0;
};

class ShellService
{
public:
    virtual ~ShellService() = default;
    // Opens a file or address with the desktop's default program.
    virtual bool open(const QString &fileOrUrl) = 0;
    // Starts a program detached; false when it could not start.
    virtual bool start(const QString &program, const QStringList &arguments) = 0;
};

namespace services {

MessageService &messages();
FileDialogService &files();
PickerService &pickers();
ShellService &shell();

// Replace a service (tests); null restores the default. The caller keeps ownership.
void setMessages(MessageService *service);
void setFiles(FileDialogService *service);
void setPickers(PickerService *service);
void setShell(ShellService *service);

// The widget-based defaults.
MessageService *defaultMessages();
FileDialogService *defaultFiles();
ShellService *defaultShell();

// Pickers are windows of higher layers: they register a handler by class name.
using PickerHandler = PickResult (*)(const PickRequest &);
void registerPicker(const QString &picker, PickResult (*handler)(const PickRequest &));

} // namespace services

// The system's standard boxes.
void ShowHint(const QString &text);    // "提示！", information icon, OK
void ShowError(const QString &text);   // "错误！", information icon, OK
void ShowWarning(const QString &text); // "警告！", information icon, OK
// "询问", Yes and No, no icon; true for Yes.
bool AskYesNo(const QString &text);
// Yes and No under the given caption ("提示" or "询问") and icon.
bool AskQuestion(const QString &text, const QString &caption, MessageIcon icon = MessageIcon::Question);
// A caught database failure: the fixed text, "原因：" and the server's message.
void ShowDbFailure(const QString &fixedText, const DbError &error);
// Failures of database administration carry the error icon.
void ShowAdminError(const QString &text, const QString &caption = QStringLiteral("错误！"));
