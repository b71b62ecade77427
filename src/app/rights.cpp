/*
 * Answers rights questions with queries on XTOPRight joined to XTModule and XTSysRight.
 * windowRights builds what a window applies when it opens, the Check functions answer single
 * questions, and the overloads without a Database use the shared connection. Rights whose
 * XTSysRight has SysFlag 1 grant entry to a module; the others grant single actions.
 */
#include "app/rights.h"

#include "app/dmfm.h"
#include "app/logincontext.h"
#include "app/passwords.h"
#include "platform/database.h"

namespace {

// This is the shared head of the rights queries, and callers append conditions that start with
// AND. The WHERE test on b.ModuleNo drops rights whose module row is missing, despite the LEFT
// JOIN.
const QString RightJoin = QStringLiteral(
    "SELECT a.RightTypeNo FROM XTOPRight a "
    "LEFT JOIN XTModule b ON a.ModuleId = b.ModuleId "
    "LEFT JOIN XTSysRight c ON a.RightTypeNo = c.RightTypeNo "
    "WHERE a.UserNo = :UserNo AND lower(b.ModuleNo) = lower(:ModuleNo)");

} // namespace

bool isStartupWindow(const QString &moduleNo)
{
    static const QStringList names = {QStringLiteral("frmCreateAccount"), QStringLiteral("frmSplash"),
                                      QStringLiteral("frmUseAccount"), QStringLiteral("frmMain"),
                                      QStringLiteral("frmGuidForm")};
    return names.contains(moduleNo);
}

bool isRightsExemptWindow(const QString &moduleNo)
{
    return isStartupWindow(moduleNo) || moduleNo == QLatin1String("frmOpertorLogin");
}

const QStringList &rightControlledActions()
{
    static const QStringList names = {QStringLiteral("bAdd"),   QStringLiteral("bEdit"),
                                      QStringLiteral("bDeleteOrder"), QStringLiteral("bPrint"),
                                      QStringLiteral("bExcel"), QStringLiteral("bCheck"),
                                      QStringLiteral("bRed"),   QStringLiteral("bUnCheck")};
    return names;
}

// "bDelete" maps to "bDeleteOrder", and "bDeleteOrder" itself maps to nothing. Any other listed
// action maps to itself, so "bPrint" gives "bPrint" and an unlisted name gives empty text.
QString actionOfRight(const QString &asRightName)
{
    if (asRightName == QLatin1String("bDelete"))
        return QStringLiteral("bDeleteOrder");
    if (asRightName != QLatin1String("bDeleteOrder") && rightControlledActions().contains(asRightName))
        return asRightName;
    return {};
}

WindowRights windowRights(Database &db, const LoginContext &ctx, const QString &moduleNo)
{
    WindowRights r;
    // Exempt windows and a session with no user name stay unguarded, so their actions keep the
    // state the form gave them.
    if (isRightsExemptWindow(moduleNo) || ctx.UserName.isEmpty())
        return r;
    r.guarded = true;
    if (IsSystemUser(db, ctx.UserCode) || GetModuleName(db, moduleNo).isEmpty()) {
        r.actions = QSet<QString>(rightControlledActions().begin(), rightControlledActions().end());
        return r;
    }
    const Params params = {{QStringLiteral("UserNo"), ctx.UserNo}, {QStringLiteral("ModuleNo"), moduleNo}};
    // Entry needs at least one SysFlag 1 right of this user on this module. Without one, the
    // actions stay empty and the window closes.
    r.access = db.exists(RightJoin + QStringLiteral(" AND COALESCE(c.SysFlag, 0) = 1"), params);
    if (!r.access)
        return r;
    // This collects rights that are not SysFlag 1, including rows with no XTSysRight (NULL name).
    // Names that actionOfRight does not know are skipped, and duplicates collapse in the set.
    SqlCursor c = db.query(QStringLiteral("SELECT c.AsRightName FROM XTOPRight a "
                                          "LEFT JOIN XTModule b ON a.ModuleId = b.ModuleId "
                                          "LEFT JOIN XTSysRight c ON a.RightTypeNo = c.RightTypeNo "
                                          "WHERE a.UserNo = :UserNo AND lower(b.ModuleNo) = lower(:ModuleNo) "
                                          "AND COALESCE(c.SysFlag, 0) <> 1"),
                           params);
    while (c.next()) {
        const QString action = actionOfRight(c.value(0).toString());
        if (!action.isEmpty())
            r.actions.insert(action);
    }
    return r;
}

bool CheckRight(Database &db, const QString &userNo, const QString &moduleNo, const QString &rightName)
{
    // The administrator test is of the logged-in operator, as every caller passes his number.
    if (IsSystemUser(db, loginContext().UserCode))
        return true;
    // Unlike windowRights, this ignores SysFlag and does not pass unguarded modules: a module with
    // no XTModule row gives false.
    return db.exists(RightJoin + QStringLiteral(" AND c.AsRightName = :RightName"),
                     {{QStringLiteral("UserNo"), userNo},
                      {QStringLiteral("ModuleNo"), moduleNo},
                      {QStringLiteral("RightName"), rightName}});
}

bool CheckModuleRight(Database &db, const QString &moduleNo)
{
    if (IsSystemUser(db, loginContext().UserCode))
        return true;
    return db.exists(RightJoin, {{QStringLiteral("UserNo"), loginContext().UserNo},
                                 {QStringLiteral("ModuleNo"), moduleNo}});
}

bool CheckPassword(Database &db, const QString &userCode, const QString &password)
{
    // Every row of the case-insensitive code match is tried, and one verifying password is enough.
    // No row gives false.
    SqlCursor c = db.query(QStringLiteral("SELECT Password FROM JBUser WHERE lower(UserCode) = lower(:code)"),
                           {{QStringLiteral("code"), userCode}});
    while (c.next())
        if (VerifyPassword(password, c.value(0).toString()))
            return true;
    return false;
}

bool IsSystemUser(Database &db, const QString &userCode)
{
    return db.exists(QStringLiteral("SELECT 1 FROM JBUser WHERE lower(UserCode) = lower(:code) AND SystemFlag = 1"),
                     {{QStringLiteral("code"), userCode}});
}

bool IsSystemUserName(Database &db, const QString &userName)
{
    return db.exists(QStringLiteral("SELECT 1 FROM JBUser WHERE lower(UserName) = lower(:name) AND SystemFlag = 1"),
                     {{QStringLiteral("name"), userName}});
}

QString GetModuleName(Database &db, const QString &moduleNo)
{
    return db.scalar(QStringLiteral("SELECT ModuleName FROM XTModule WHERE IsMain = 1 AND lower(ModuleNo) = lower(:m)"),
                     {{QStringLiteral("m"), moduleNo}})
        .toString();
}

bool CheckRight(const QString &userNo, const QString &moduleNo, const QString &rightName)
{
    return CheckRight(sharedConnection(), userNo, moduleNo, rightName);
}

bool CheckModuleRight(const QString &moduleNo)
{
    return CheckModuleRight(sharedConnection(), moduleNo);
}

bool CheckPassword(const QString &userCode, const QString &password)
{
    return CheckPassword(sharedConnection(), userCode, password);
}

bool IsSystemUser(const QString &userCode)
{
    return IsSystemUser(sharedConnection(), userCode);
}

bool IsSystemUserName(const QString &userName)
{
    return IsSystemUserName(sharedConnection(), userName);
}

QString GetModuleName(const QString &moduleNo)
{
    return GetModuleName(sharedConnection(), moduleNo);
}
