/*
 * Hides the menu items that an operator who is not an administrator may not use, following rules
 * read from the module tables. The start rule takes the exact names returned by
 * ForbiddenMenuNames. The later rule loads MenuRights once and checks each item's object name
 * through HasMenuRight. Both rules feed a predicate to one recursive walk, which sets the
 * visibility of each leaf and hides any submenu left with nothing visible.
 */
#include "app/menupruning.h"

#include "platform/database.h"

#include <QtGui/QAction>
#include <QtWidgets/QMenu>

#include <functional>

namespace {

// Reads the first column of every row and skips empty names. When folded is set, names are
// lower-cased so later lookups ignore letter case. Duplicate names merge in the set.
QSet<QString> names(SqlCursor cursor, bool folded)
{
    QSet<QString> out;
    while (cursor.next())
        if (const QString name = cursor.value(0).toString(); !name.isEmpty())
            out.insert(folded ? name.toLower() : name);
    return out;
}

bool isSeparator(const QAction *a)
{
    // An item captioned "-" also counts as a separator, so items written as a dash are hidden like
    // true separators.
    return a->isSeparator() || a->text() == QLatin1String("-");
}

// A submenu holds items; an empty one counts as a leaf.
QMenu *submenu(const QAction *a)
{
    QMenu *m = a->menu<QMenu *>();
    return m && !m->actions().isEmpty() ? m : nullptr;
}

// Returns whether anything under items is left visible. A submenu whose walk returns false is
// hidden; otherwise its own visibility is left as it was. A leaf, including an empty submenu, is
// shown or hidden by leafVisible.
bool walk(const QList<QAction *> &items, const std::function<bool(const QAction *)> &leafVisible)
{
    bool anyVisible = false;
    for (QAction *a : items) {
        if (QMenu *m = submenu(a)) {
            if (walk(m->actions(), leafVisible))
                anyVisible = true;
            else
                a->setVisible(false);
        } else if (!isSeparator(a) && leafVisible(a)) {
            a->setVisible(true);
            anyVisible = true;
        } else {
            a->setVisible(false);
        }
    }
    return anyVisible;
}

} // namespace

QStringList ForbiddenMenuNames(Database &db, const QString &userNo)
{
    const QSet<QString> forbidden = names(
        db.query(QStringLiteral("SELECT MenuName FROM XTModule WHERE ModuleId NOT IN "
                                "(SELECT a.ModuleId FROM XTOPRight a "
                                "LEFT JOIN XTSysRight b ON a.RightTypeNo = b.RightTypeNo "
                                "WHERE a.UserNo = :UserNo AND COALESCE(b.SysFlag, 0) = 1)"),
                 {{QStringLiteral("UserNo"), userNo}}),
        false);
    // The set has already dropped duplicate names, so each name appears once, in no particular
    // order.
    return QStringList(forbidden.begin(), forbidden.end());
}

MenuRights LoadMenuRights(Database &db, const QString &userNo)
{
    MenuRights r;
    r.registered = names(db.query(QStringLiteral("SELECT DISTINCT MenuName FROM XTModule")), true);
    r.permitted = names(db.query(QStringLiteral("SELECT DISTINCT b.MenuName FROM XTOPRight a "
                                                "JOIN XTModule b ON a.ModuleId = b.ModuleId "
                                                "LEFT JOIN XTSysRight c ON a.RightTypeNo = c.RightTypeNo "
                                                "WHERE a.UserNo = :UserNo AND COALESCE(c.SysFlag, 0) = 1"),
                                 {{QStringLiteral("UserNo"), userNo}}),
                        true);
    return r;
}

bool HasMenuRight(const MenuRights &rights, const QString &menuName)
{
    const QString key = menuName.toLower();
    // A name that is not registered is always allowed. Example: with registered {"frmsale"} and
    // permitted empty, "FrmSale" gives false and "FrmAbout" gives true.
    return !rights.registered.contains(key) || rights.permitted.contains(key);
}

bool HideMenuItems(const QList<QAction *> &items, const QSet<QString> &forbidden)
{
    return walk(items, [&](const QAction *a) { return !forbidden.contains(a->objectName()); });
}

bool HideMenuByRight(const QList<QAction *> &items, const MenuRights &rights)
{
    return walk(items, [&](const QAction *a) { return HasMenuRight(rights, a->objectName()); });
}
