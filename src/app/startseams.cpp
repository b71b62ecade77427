/*
 * Connects the start dialog and the account sets to the main window. runStartDialog runs the
 * dialog modally and copies out its two flags. The change commands snapshot the login context and
 * the shared connection's settings first, so that a change stopping short of a login can put them
 * back. CreateDemoAccount restores the empty template into a new database and registers it,
 * guarded by checks on the register.
 */
#include "app/startseams.h"

#include "app/accountregister.h"
#include "app/accountsets.h"
#include "app/databaseadmin.h"
#include "app/dbconnect.h"
#include "app/dmfm.h"
#include "app/frmcreateaccount.h"
#include "app/frmshowmessage.h"
#include "app/frmuseaccount.h"
#include "app/logincontext.h"
#include "app/mainmenu.h"
#include "app/windowregistry.h"
#include "platform/services.h"

#include <QtCore/QFileInfo>
#include <QtWidgets/QLabel>

namespace {

struct DialogResult
{
    // Copied from the dialog before it is destroyed: 1 in Loginflag means an operator logged in,
    // and 1 in SelectAccountFlag means an account set was chosen.
    int Loginflag = 0;
    int SelectAccountFlag = 0;
};

DialogResult runStartDialog(QWidget *owner, int page)
{
    // The dialog lives on the stack and is freed when this returns, so only the copied flags
    // outlive it.
    TfrmUseAccount dialog(owner);
    dialog.setActivePage(page);
    dialog.exec();
    return {dialog.Loginflag, dialog.SelectAccountFlag};
}

// The dialog of a running program: without a login, whatever it connected
// to is undone, so the open set, its connection and the operator stay.
bool changeFromMainWindow(TfrmMain &main, int page)
{
    LoginContext &ctx = loginContext();
    Database &shared = sharedConnection();
    // Taken before the dialog runs, because choosing a set in the dialog changes both the context
    // and the shared connection.
    const LoginContext previous = ctx;
    const ConnectionSettings previousSettings = shared.settings();
    const bool wasOpen = shared.isOpen();
    const DialogResult r = runStartDialog(&main, page);
    if (r.Loginflag != 1) {
        // Restoring is needed only when a set was chosen. A plain cancel is taken to leave both
        // untouched.
        if (r.SelectAccountFlag == 1) {
            ctx = previous;
            shared.close();
            // The previous connection is reopened only if it was open before. A failure is
            // reported, yet the result stays false.
            if (wasOpen && !shared.tryOpen(previousSettings))
                ShowError(QStringLiteral("与服务器建立连接失败,请重试"));
        }
        return false;
    }
    // Panels 0, 1 and 2 show the server, the account set and the user, read from the context the
    // login has just filled.
    main.statusPanels[0]->setText(QStringLiteral("服务器名：") + ctx.ServerName);
    main.statusPanels[1]->setText(QStringLiteral("帐套名：") + ctx.AccountName);
    main.statusPanels[2]->setText(QStringLiteral("当前用户：") + ctx.UserName);
    return true;
}

} // namespace

void CreateDemoAccount(QWidget *owner)
{
    TDMFM *dm = TDMFM::instance();
    // Without an open register there is nothing to check against, so nothing is created.
    if (!dm || !dm->Register.isOpen())
        return;
    RegisterService &reg = dm->Register;
    if (accountregister::hasEdition(reg, EditionCode))
        return;
    // With EditionCode 19 the database is "VoDe19".
    const QString database = QStringLiteral("VoDe") + QString::number(EditionCode);
    const QString name = GetVersionName(EditionCode) + QStringLiteral("(默认帐套)");
    // Either an existing database name or an existing set name stops the creation, so nothing
    // already registered is overwritten.
    if (accountregister::dbNameExists(reg, database) || accountregister::nameExists(reg, name))
        return;
    const QString file = templateFile(false);
    if (!QFileInfo::exists(file))
        return;
    QString dataPath;
    GetSQLDataPath(dataPath);
    // The busy window stays up until this function returns and destroys it.
    TfrmShowMessage busy(owner);
    busy.lblMsg->setText(QStringLiteral("正在创建默认帐套，请销候......"));
    busy.showNow();
    try {
        // The set is registered only when the restore reports success. A DbError from either step
        // is shown and then swallowed.
        if (RestoreDataBase(file, database, dataPath))
            registerNewAccount(reg, name, database, dataPath, false);
    } catch (const DbError &e) {
        ShowAdminError(QStringLiteral("创建默认帐套！原因：") + e.message(), QString());
    }
}

int ShowUseAccount(TfrmMain &owner, int page)
{
    return runStartDialog(&owner, page).Loginflag;
}

bool NXTChangeUeserClick(TfrmMain &main)
{
    // Page 2 is the login page and page 1 the account page.
    return changeFromMainWindow(main, 2);
}

bool NXTChangeAccountClick(TfrmMain &main)
{
    return changeFromMainWindow(main, 1);
}

void installAccountSetSeams(TfrmMain::Seams &seams)
{
    // The seam takes no owner, so the busy window gets none.
    seams.CreateDemoAccount = [] { CreateDemoAccount(nullptr); };
    seams.ShowUseAccount = [](TfrmMain &owner, int page) { return ShowUseAccount(owner, page); };
}

void registerAccountSetWindows(WindowRegistry &registry)
{
    registry.add<TfrmCreateAccount>(QStringLiteral("TfrmCreateAccount"), WindowKind::Dialog,
                                    QStringLiteral("frmCreateAccount"));
    registry.addHandler(QStringLiteral("NXTChangeUeser"), [](TfrmMain &main) {
        if (NXTChangeUeserClick(main))
            RefreshMenuRights(main);
    });
    registry.addHandler(QStringLiteral("NXTChangeAccount"), [](TfrmMain &main) {
        if (NXTChangeAccountClick(main))
            RefreshMenuRights(main);
    });
}
