/*
 * Implements the base window. The constructor builds the 23 named actions and the two menus, and
 * installs one application-wide key filter that routes keys to the nearest root window's
 * FormKeyDown. Showing runs FormShow once per opening (rights check, IniForm, entry log line).
 * Closing runs FormClose once, whether the close starts in closeEvent or in done. m_open and
 * m_closing stop these from repeating when Qt calls one from the other, or when an MDI frame hides
 * and re-shows the window.
 */
#include "app/frmroot.h"

#include "app/gridcolumns.h"
#include "platform/datagrid.h"

#include "app/dateformats.h"
#include "app/dmfm.h"
#include "app/frmreportdesign.h"
#include "app/logincontext.h"
#include "app/printmenu.h"
#include "app/reconnect.h"
#include "app/rights.h"
#include "app/rootkeys.h"
#include "app/userlog.h"
#include "platform/services.h"
#include "report/report.h"

#include <QtGui/QAction>
#include <QtGui/QCloseEvent>
#include <QtGui/QKeyEvent>
#include <QtWidgets/QAbstractSpinBox>
#include <QtWidgets/QApplication>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QMdiSubWindow>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QTextEdit>

namespace {

// Sees every key before the focused control, as the windows' key preview did,
// and hands it to the nearest root window of that control.
class RootKeyFilter final : public QObject
{
public:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Only key presses aimed at widgets are examined; all other events pass on.
        if (event->type() != QEvent::KeyPress || !watched->isWidgetType())
            return false;
        // A key travels up the parents when a control ignores it; take it once.
        auto *w = static_cast<QWidget *>(watched);
        // Qt resends an ignored key to each parent, so only the copy delivered to the focus widget
        // is handled, once per key press.
        if (QApplication::focusWidget() && w != QApplication::focusWidget())
            return false;
        // The TfrmRoot test comes before isWindow, so a root that is itself a top-level window is
        // still found.
        for (QWidget *p = w; p; p = p->parentWidget()) {
            if (auto *root = qobject_cast<TfrmRoot *>(p))
                return root->FormKeyDown(static_cast<QKeyEvent *>(event));
            // The first other top-level window ends the walk, so keys in a message box or a popup
            // are left alone.
            if (p->isWindow())
                return false; // a message box, a popup list: not ours
        }
        return false;
    }
};

void installKeyFilter()
{
    // One filter per process, created by the first root window and owned by the application
    // object.
    static RootKeyFilter *filter = nullptr;
    if (!filter && qApp) {
        filter = new RootKeyFilter;
        filter->setParent(qApp);
        qApp->installEventFilter(filter);
    }
}

bool isAdministrator()
{
    const LoginContext &ctx = loginContext();
    // An empty user code, or a database error during the check, counts as not an administrator.
    if (ctx.UserCode.isEmpty())
        return false;
    try {
        return IsSystemUser(ctx.UserCode);
    } catch (const DbError &) {
        return false;
    }
}

} // namespace

TfrmRoot::TfrmRoot(const QString &componentName, QWidget *parent, Qt::WindowFlags flags)
    : QDialog(parent, flags)
{
    setRootDateFormats();
    setObjectName(componentName);
    strModuleNo = componentName;
    setWindowIcon(QApplication::windowIcon());
    strMDataSQL = strModuleNo;

    // Each action gets its name as both text and object name; InitRight finds it again by object
    // name among the direct children.
    const std::pair<QAction **, const char *> actions[] = {
        {&bAdd, "bAdd"},       {&bEdit, "bEdit"},         {&bDeleteLine, "bDeleteLine"},
        {&bDeleteOrder, "bDeleteOrder"}, {&bSave, "bSave"}, {&bCancel, "bCancel"},
        {&bPrint, "bPrint"},   {&bExport, "bExport"},     {&bExcel, "bExcel"},
        {&bRed, "bRed"},       {&bCheck, "bCheck"},       {&bQuit, "bQuit"},
        {&bQuery, "bQuery"},   {&bCopy, "bCopy"},         {&bOtherA, "bOtherA"},
        {&bOtherB, "bOtherB"}, {&bOtherC, "bOtherC"},     {&bOtherD, "bOtherD"},
        {&bFirOrder, "bFirOrder"}, {&bLastOrder, "bLastOrder"}, {&bPreOrder, "bPreOrder"},
        {&bNextOrder, "bNextOrder"}, {&bUnCheck, "bUnCheck"}};
    for (const auto &[slot, name] : actions) {
        *slot = new QAction(QString::fromLatin1(name), this);
        (*slot)->setObjectName(QString::fromLatin1(name));
        misAction << *slot;
    }
    // These actions get their shown captions in place of their names, and bOtherA gets none.
    bOtherA->setText(QString());
    bFirOrder->setText(QStringLiteral("第一单"));
    bLastOrder->setText(QStringLiteral("最后单"));
    bPreOrder->setText(QStringLiteral("上一单"));
    bNextOrder->setText(QStringLiteral("下一单"));
    bUnCheck->setText(QStringLiteral("反审核"));

    suiDetailMenu = new QMenu(this);
    suiDetailMenu->setObjectName(QStringLiteral("suiDetailMenu"));
    suiPrintMenu = new QMenu(this);
    suiPrintMenu->setObjectName(QStringLiteral("suiPrintMenu"));

    installKeyFilter();
}

TfrmRoot::~TfrmRoot() = default;

int TfrmRoot::actionTag(const QAction *action)
{
    return action->property("Tag").toInt();
}

void TfrmRoot::setActionTag(QAction *action, int tag)
{
    action->setProperty("Tag", tag);
}

std::function<void(QWidget *)> &TfrmRoot::sqlCatalogueEditor()
{
    // One hook per process, shared by all windows and empty until a window assigns it.
    static std::function<void(QWidget *)> f;
    return f;
}

std::function<void(QWidget *)> &TfrmRoot::upgradePackageMaker()
{
    static std::function<void(QWidget *)> f;
    return f;
}

void TfrmRoot::SetGridColor()
{
    ::SetGridColor(this);
}

void TfrmRoot::initDbGrid(QAbstractItemView *grid, const QString &dataNo)
{
    if (auto *g = qobject_cast<DataGrid *>(grid))
        ::initDbGrid(*g, dataNo);
}
bool TfrmRoot::CanPrint() { return false; }
void TfrmRoot::frDBDataSet1Open(report::Report &) {}

void TfrmRoot::InitPrintMenu()
{
    LoadPrintMenu(strModuleNo, suiPrintMenu);
    // Separators get no handler. Every other item runs PrintMenuClick through runGuarded, and a
    // false result ends the application with code 1.
    for (QAction *item : suiPrintMenu->actions())
        if (!item->isSeparator())
            connect(item, &QAction::triggered, this, [this, item] {
                if (!runGuarded([&] { PrintMenuClick(item); }))
                    QCoreApplication::exit(1);
            });
}

void TfrmRoot::SetReportVars(report::Report &report)
{
    report.setVariable(QStringLiteral("操作员"), loginContext().UserName);
}

void TfrmRoot::PrintMenuClick(QAction *sender)
{
    if (!CanPrint())
        return;
    // After the template manager closes, the menu is rebuilt so that added, renamed or deleted
    // templates show up.
    if (sender->objectName() == QLatin1String("Designer")) {
        ShowReportDesign(*this);
        InitPrintMenu();
        return;
    }
    PrintWithTemplate(*this, printMenuReportNo(sender->objectName()));
}
void TfrmRoot::IniForm() {}
void TfrmRoot::SetImeName(const QString &) {}
void TfrmRoot::UpdateSuiStye() {}

void TfrmRoot::InitRight()
{
    // Reset on each call, so a repeated InitRight starts from "allowed".
    OpNoViewRight = false;
    const LoginContext &ctx = loginContext();
    // Exempt windows, and a session without a user name, keep every action as it is and are never
    // refused.
    if (isRightsExemptWindow(strModuleNo) || ctx.UserName.isEmpty())
        return;
    const WindowRights r = windowRights(sharedConnection(), ctx, strModuleNo);
    for (const QString &name : rightControlledActions()) {
        QAction *a = findChild<QAction *>(name, Qt::FindDirectChildrenOnly);
        // For example, an operator holding only bAdd gets bAdd enabled with tag 1, and every other
        // right-controlled action disabled with tag 0.
        const bool granted = r.actions.contains(name);
        a->setEnabled(granted);
        setActionTag(a, granted ? 1 : 0);
    }
    if (!r.access) {
        OpNoViewRight = true;
        ShowHint(QStringLiteral("对不起！您没有权限使用该功能，请与系统管理员联系!"));
    }
}

void TfrmRoot::WriteUserLog(const QString &userName, const QString &content)
{
    ::WriteUserLog(userName, content);
}

void TfrmRoot::ClearControls()
{
    for (QWidget *w : findChildren<QWidget *>()) {
        // The edit inside a combo or spin box belongs to it.
        const bool inner = qobject_cast<QComboBox *>(w->parentWidget()) || qobject_cast<QAbstractSpinBox *>(w->parentWidget());
        if (auto *e = qobject_cast<QLineEdit *>(w); e && !inner)
            e->clear();
        else if (auto *c = qobject_cast<QComboBox *>(w))
            c->clear();
        else if (auto *l = qobject_cast<QListWidget *>(w))
            l->clear();
        else if (auto *m = qobject_cast<QPlainTextEdit *>(w))
            m->clear();
        else if (auto *t = qobject_cast<QTextEdit *>(w))
            t->clear();
    }
}

QString TfrmRoot::moduleDisplayName() const
{
    return strModuleCName.isEmpty() ? windowTitle() : strModuleCName;
}

void TfrmRoot::FormShow()
{
    // Rights are checked before IniForm, so a refused window never loads its data.
    SetImeName(loginContext().ImeName);
    InitRight();
    if (OpNoViewRight) {
        // Refused: nothing is loaded and nothing logged; the window closes.
        QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection);
        return;
    }
    IniForm();
    if (isStartupWindow(strModuleNo))
        return;
    strModuleCName = GetModuleName(strModuleNo);
    WriteUserLog(loginContext().UserName, QStringLiteral(" 进入") + moduleDisplayName() + QStringLiteral(" 模块"));
}

void TfrmRoot::FormClose(TCloseAction &)
{
    // These are the same windows FormShow does not log, so every exit line has a matching entry
    // line.
    if (isStartupWindow(strModuleNo) || OpNoViewRight)
        return;
    WriteUserLog(loginContext().UserName, QStringLiteral(" 退出") + moduleDisplayName() + QStringLiteral(" 模块"));
}

void TfrmRoot::FormActivate()
{
    update();
}

bool TfrmRoot::FormKeyDown(QKeyEvent *event)
{
    QWidget *focused = QApplication::focusWidget();
    // rootKeyOutcome decides from the key, its modifiers and a description of the focused control;
    // this switch only carries out the result.
    switch (rootKeyOutcome(event->key(), event->modifiers(), describeControl(focused))) {
    case KeyOutcome::LeaveToControl:
        return false;
    case KeyOutcome::NextControl:
        focusNextPrevChild(true);
        return true;
    case KeyOutcome::PreviousControl:
        focusNextPrevChild(false);
        return true;
    case KeyOutcome::Close:
        close();
        return false;
    case KeyOutcome::SqlCatalogueEditor:
        openDeveloperTool(sqlCatalogueEditor());
        return true;
    case KeyOutcome::UpgradePackageMaker:
        openDeveloperTool(upgradePackageMaker());
        return true;
    }
    return false;
}

void TfrmRoot::openDeveloperTool(const std::function<void(QWidget *)> &tool)
{
    // Non-administrators get the hint even when no tool hook is set, and an empty hook does
    // nothing.
    if (!isAdministrator()) {
        ShowHint(QStringLiteral("对不起，只有系统管理员才有该权限！"));
        return;
    }
    if (tool)
        tool(this);
}

void TfrmRoot::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // An MDI frame hides and shows its window when it is minimised, restored
    // or maximised; that is no new opening.
    if (event->spontaneous() || m_open)
        return;
    m_open = true;
    FormShow();
}

void TfrmRoot::hideEvent(QHideEvent *event)
{
    QDialog::hideEvent(event);
    // Only a program-requested hide of a top-level window ends an opening; for an MDI child,
    // closeEvent clears m_open instead.
    if (!event->spontaneous() && isWindow())
        m_open = false;
}

bool TfrmRoot::runFormClose()
{
    // caHide is the default, so a FormClose that leaves action untouched lets the close go ahead.
    TCloseAction action = caHide;
    FormClose(action);
    if (action == caNone)
        return false;
    // caFree deletes the window, and the MDI frame holding it, once the close completes.
    if (action == caFree) {
        setAttribute(Qt::WA_DeleteOnClose);
        if (auto *frame = qobject_cast<QMdiSubWindow *>(parentWidget()))
            frame->setAttribute(Qt::WA_DeleteOnClose);
    }
    return true;
}

void TfrmRoot::closeEvent(QCloseEvent *event)
{
    // Closing a window that is not open (never shown, or closed already) is no closing.
    if (!m_open) {
        QDialog::closeEvent(event);
        return;
    }
    // When m_closing is set, done() is already running FormClose, so it is not run again; a veto
    // from FormClose keeps the window open.
    if (!m_closing && !runFormClose()) {
        event->ignore();
        return;
    }
    // For a visible dialog, QDialog::closeEvent calls reject and thus done; m_closing makes that
    // nested done skip FormClose, and the old value is restored afterwards.
    const bool wasClosing = m_closing;
    m_closing = true;
    QDialog::closeEvent(event);
    m_closing = wasClosing;
    if (!event->isAccepted())
        return;
    m_open = false;
    // A module window takes its MDI frame with it.
    if (auto *frame = qobject_cast<QMdiSubWindow *>(parentWidget()); frame && frame->isVisible())
        QMetaObject::invokeMethod(frame, &QWidget::close, Qt::QueuedConnection);
}

void TfrmRoot::done(int result)
{
    // Plain done when a close is already running FormClose or the window is not open.
    if (m_closing || !m_open) {
        QDialog::done(result);
        return;
    }
    // FormClose vetoed the close, so exec keeps running.
    if (!runFormClose())
        return;
    m_closing = true;
    QDialog::done(result);
    m_closing = false;
    m_open = false;
}

void TfrmRoot::changeEvent(QEvent *event)
{
    QDialog::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        FormActivate();
}

void TfrmRoot::keyPressEvent(QKeyEvent *event)
{
    // Not the dialog's own Enter and Esc handling: the root's keys decide.
    QWidget::keyPressEvent(event);
}
