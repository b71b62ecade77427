#pragma once

#include <QtCore/QSet>
#include <QtCore/QString>
#include <QtCore/QStringList>

class Database;
struct LoginContext;

// Rights of operators on modules (windows, by component name). Administrators
// (JBUser.SystemFlag 1) hold every right; a module without a main XTModule row
// is not guarded. Codes, names and module numbers compare without regard to
// case; every value is a bound parameter.

// Windows that never check rights and, but for the last, never log.
bool isStartupWindow(const QString &moduleNo);       // frmCreateAccount, frmSplash, frmUseAccount, frmMain, frmGuidForm
bool isRightsExemptWindow(const QString &moduleNo);  // those and frmOpertorLogin

// The eight right-controlled actions of a window, by object name, and the
// right (XTSysRight.AsRightName) that grants each.
const QStringList &rightControlledActions();
QString actionOfRight(const QString &asRightName); // "bDelete" -> "bDeleteOrder"; empty when none

// What InitRight applies to a window.
struct WindowRights
{
    bool guarded = false;   // false: the actions keep their state and the window stays
    bool access = true;     // false: the window closes without loading anything
    QSet<QString> actions;  // enabled right-controlled actions, by object name
};
WindowRights windowRights(Database &db, const LoginContext &ctx, const QString &moduleNo);

bool CheckRight(Database &db, const QString &userNo, const QString &moduleNo, const QString &rightName);
bool CheckModuleRight(Database &db, const QString &moduleNo);
bool CheckPassword(Database &db, const QString &userCode, const QString &password);
bool IsSystemUser(Database &db, const QString &userCode);
bool IsSystemUserName(Database &db, const QString &userName);
// XTModule.ModuleName of the module's main row; empty when there is none.
QString GetModuleName(Database &db, const QString &moduleNo);

// The same on the shared connection, as the windows call them.
bool CheckRight(const QString &userNo, const QString &moduleNo, const QString &rightName);
bool CheckModuleRight(const QString &moduleNo);
bool CheckPassword(const QString &userCode, const QString &password);
bool IsSystemUser(const QString &userCode);
bool IsSystemUserName(const QString &userName);
QString GetModuleName(const QString &moduleNo);
