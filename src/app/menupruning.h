#pragma once

#include <QtCore/QList>
#include <QtCore/QSet>
#include <QtCore/QString>
#include <QtCore/QStringList>

class Database;
class QAction;

// Which menu items an operator who is not an administrator sees. A leaf is
// hidden or shown by a rule, a submenu is hidden when none of its leaves is
// left visible (and never shown by a walk), and separators are hidden. The
// two walks keep their two rules: the one at start compares the names of the
// start query exactly; the one after a change of operator asks, letter case
// aside, whether the item is a registered module the operator may not open.

// The start query: MenuName of every module the operator holds no access right on.
QStringList ForbiddenMenuNames(Database &db, const QString &userNo);

// The rights of HasMenuRight, read by two queries and kept in memory.
struct MenuRights
{
    QSet<QString> registered; // MenuName of every XTModule row, in lower case
    QSet<QString> permitted;  // MenuName of the modules the operator may open, in lower case
};
MenuRights LoadMenuRights(Database &db, const QString &userNo);

// True when the item is no registered module or the operator holds an access
// right on a module registered under its name.
bool HasMenuRight(const MenuRights &rights, const QString &menuName);

// The walks over the items of a menu bar or menu; true when a leaf below is
// left visible.
bool HideMenuItems(const QList<QAction *> &items, const QSet<QString> &forbidden);
bool HideMenuByRight(const QList<QAction *> &items, const MenuRights &rights);
