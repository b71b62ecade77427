/*
 * Supplies the widget-based defaults for the message, file-dialog, picker and shell services, and
 * lets callers install their own service in place of each one. Each accessor returns the installed
 * pointer when it is non-null and otherwise a function-local static default, so installing a
 * service redirects every later call. Picker requests go through a static table that maps a picker
 * name to a handler, filled by registerPicker. The free functions ShowHint, AskQuestion and the
 * others build a MessageRequest and send it through services::messages(), so an installed service
 * receives them as well.
 */
#include "platform/services.h"

#include "platform/database.h"

#include <QtCore/QHash>
#include <QtCore/QProcess>
#include <QtCore/QUrl>
#include <QtGui/QDesktopServices>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QApplication>
#include <QtWidgets/QFileDialog>
#include <QtWidgets/QMessageBox>

namespace {

// Returns null when the running application is not a QApplication (a plain QCoreApplication fails
// the cast). Otherwise it prefers the active modal widget, so a new box stacks over an open dialog
// rather than under it.
QWidget *activeParent()
{
    if (!qobject_cast<QApplication *>(QCoreApplication::instance()))
        return nullptr;
    if (QWidget *w = QApplication::activeModalWidget())
        return w;
    return QApplication::activeWindow();
}

class WidgetMessages final : public MessageService
{
public:
    MessageAnswer show(const MessageRequest &r) override
    {
        QMessageBox box(activeParent());
        box.setWindowTitle(r.caption);
        box.setText(r.text);
        switch (r.icon) {
        case MessageIcon::None: box.setIcon(QMessageBox::NoIcon); break;
        case MessageIcon::Information: box.setIcon(QMessageBox::Information); break;
        case MessageIcon::Warning: box.setIcon(QMessageBox::Warning); break;
        case MessageIcon::Error: box.setIcon(QMessageBox::Critical); break;
        case MessageIcon::Question: box.setIcon(QMessageBox::Question); break;
        }
        switch (r.buttons) {
        case MessageButtons::Ok: box.setStandardButtons(QMessageBox::Ok); break;
        case MessageButtons::YesNo: box.setStandardButtons(QMessageBox::Yes | QMessageBox::No); break;
        case MessageButtons::OkCancel: box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel); break;
        case MessageButtons::YesNoCancel:
            box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
            break;
        }
        // Renames only the buttons the box actually has; box.button returns null for the others,
        // which are skipped.
        const std::pair<QMessageBox::StandardButton, const char *> labels[] = {
            {QMessageBox::Ok, "确定"}, {QMessageBox::Yes, "是"}, {QMessageBox::No, "否"}, {QMessageBox::Cancel, "取消"}};
        for (const auto &[button, label] : labels)
            if (QAbstractButton *b = box.button(button))
                b->setText(QString::fromUtf8(label));
        // Yes, No and Cancel map to their own answers; any other result, Ok included, becomes
        // MessageAnswer::Ok.
        switch (box.exec()) {
        case QMessageBox::Yes: return MessageAnswer::Yes;
        case QMessageBox::No: return MessageAnswer::No;
        case QMessageBox::Cancel: return MessageAnswer::Cancel;
        default: return MessageAnswer::Ok;
        }
    }
};

// "打印报表(*.frf)|*.frf|所有文件(*.*)|*.*" -> "打印报表 (*.frf);;所有文件 (*.*)"
QString qtFilter(const QString &filter)
{
    // Elements are read as label/pattern pairs, and an odd trailing element is dropped. For
    // example "Text|*.txt;*.csv" becomes "Text (*.txt *.csv)", because the ';' between patterns
    // turns into a space.
    const QStringList parts = filter.split(u'|');
    QStringList out;
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        QString label = parts[i];
        const int paren = label.indexOf(u'(');
        if (paren >= 0)
            label = label.left(paren).trimmed();
        out << label + QStringLiteral(" (") + QString(parts[i + 1]).replace(u';', u' ') + u')';
    }
    // A filter with no '|' yields no pairs, so it is passed on unchanged rather than dropped.
    if (out.isEmpty() && !filter.isEmpty())
        out << filter;
    return out.join(QStringLiteral(";;"));
}

class WidgetFiles final : public FileDialogService
{
public:
    QString choose(const FileRequest &r) override
    {
        // The starting path joins folder and file name with '/'. When one of them is empty, the
        // other is used alone.
        QString start = r.folder;
        if (!r.fileName.isEmpty())
            start = start.isEmpty() ? r.fileName : start + u'/' + r.fileName;
        switch (r.kind) {
        case FileRequest::Open:
            return QFileDialog::getOpenFileName(activeParent(), r.caption, start, qtFilter(r.filter));
        case FileRequest::Save:
            return QFileDialog::getSaveFileName(activeParent(), r.caption, start, qtFilter(r.filter));
        case FileRequest::Folder:
            // Folder requests ignore the filter. All three dialogs return an empty string when the
            // operator cancels.
            return QFileDialog::getExistingDirectory(activeParent(), r.caption, start);
        }
        return {};
    }
};

QHash<QString, services::PickerHandler> &pickerHandlers()
{
    // Built on first use, so registerPicker works even when it is called from another file's
    // static initialization.
    static QHash<QString, services::PickerHandler> h;
    return h;
}

class RegistryPickers final : public PickerService
{
public:
    PickResult pick(const PickRequest &r) override
    {
        // An unknown picker name, or one registered with a null handler, gives a default
        // PickResult: not accepted and no rows.
        const auto h = pickerHandlers().value(r.picker);
        return h ? h(r) : PickResult();
    }
};

class DesktopShell final : public ShellService
{
public:
    bool open(const QString &fileOrUrl) override
    {
        // fromUserInput turns a local path into a file URL and keeps a web address as it is.
        const QUrl url = QUrl::fromUserInput(fileOrUrl);
        return QDesktopServices::openUrl(url);
    }
    bool start(const QString &program, const QStringList &arguments) override
    {
        return QProcess::startDetached(program, arguments);
    }
};

// Null means "use the default". These pointers do not own the services they point to.
MessageService *g_messages = nullptr;
FileDialogService *g_files = nullptr;
PickerService *g_pickers = nullptr;
ShellService *g_shell = nullptr;

} // namespace

namespace services {

MessageService *defaultMessages()
{
    static WidgetMessages s;
    return &s;
}

FileDialogService *defaultFiles()
{
    static WidgetFiles s;
    return &s;
}

ShellService *defaultShell()
{
    static DesktopShell s;
    return &s;
}

MessageService &messages() { return g_messages ? *g_messages : *defaultMessages(); }
FileDialogService &files() { return g_files ? *g_files : *defaultFiles(); }
ShellService &shell() { return g_shell ? *g_shell : *defaultShell(); }

PickerService &pickers()
{
    static RegistryPickers registry;
    // The registry is the default here instead of a widget service, because pickers come only from
    // registered handlers.
    return g_pickers ? *g_pickers : registry;
}

void setMessages(MessageService *s) { g_messages = s; }
void setFiles(FileDialogService *s) { g_files = s; }
void setPickers(PickerService *s) { g_pickers = s; }
void setShell(ShellService *s) { g_shell = s; }

void registerPicker(const QString &picker, PickerHandler handler)
{
    // Registering the same name again replaces the earlier handler.
    pickerHandlers().insert(picker, handler);
}

} // namespace services

namespace {
void showOk(const QString &caption, const QString &text, MessageIcon icon)
{
    services::messages().show({caption, text, icon, MessageButtons::Ok});
}
} // namespace

void ShowHint(const QString &text)
{
    showOk(QStringLiteral("提示！"), text, MessageIcon::Information);
}

void ShowError(const QString &text)
{
    showOk(QStringLiteral("错误！"), text, MessageIcon::Information);
}

void ShowWarning(const QString &text)
{
    showOk(QStringLiteral("警告！"), text, MessageIcon::Information);
}

bool AskYesNo(const QString &text)
{
    return AskQuestion(text, QStringLiteral("询问"), MessageIcon::None);
}

bool AskQuestion(const QString &text, const QString &caption, MessageIcon icon)
{
    // Only a Yes answer gives true; No, Cancel and Ok all give false.
    return services::messages().show({caption, text, icon, MessageButtons::YesNo}) == MessageAnswer::Yes;
}

void ShowDbFailure(const QString &fixedText, const DbError &error)
{
    // The server's message follows the fixed text on a new line, after the "原因：" label.
    ShowError(fixedText + QStringLiteral("\n原因：") + error.message());
}

void ShowAdminError(const QString &text, const QString &caption)
{
    // The Error icon is used here, unlike the other Show functions, which pass Information.
    showOk(caption, text, MessageIcon::Error);
}
