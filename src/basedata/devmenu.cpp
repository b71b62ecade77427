/*
 * Shows or hides the main window's "NDesign" menu for the logged-in operator, after checking that
 * the user is a system user.
 */
#include "basedata/devmenu.h"

#include "app/logincontext.h"
#include "app/rights.h"
#include "app/windowlookup.h"
#include "platform/services.h"

#include <QtGui/QAction>
#include <QtWidgets/QMenu>

void ToggleDevelopmentMenu()
{
    const QString user = loginContext().UserCode;
    // An empty user code is refused without asking IsSystemUser.
    if (user.isEmpty() || !IsSystemUser(user)) {
        ShowHint(QStringLiteral("对不起，只有系统管理员才有该权限！"));
        return;
    }
    QWidget *main = FindForm(QStringLiteral("frmMain"));
    // Without a main window or an NDesign menu nothing happens and nothing is shown.
    if (auto *menu = main ? main->findChild<QMenu *>(QStringLiteral("NDesign")) : nullptr)
        menu->menuAction()->setVisible(!menu->menuAction()->isVisible());
}
