#pragma once

#include "app/menupruning.h"

#include <QtCore/QHash>
#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QSet>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <functional>

class QAction;
class QMdiArea;
class QMenu;
class QMenuBar;
class TfrmMain;
class WindowRegistry;

// One line of the menu data file (mainmenu.tsv).
struct MenuItemDef
{
    enum Kind { Menu, Item, Separator, Command };

    QString name;    // object name of the QAction (and of the QMenu of a submenu)
    QString parent;  // empty for the menus of the bar
    QString caption; // with the & of the accelerator; "-" for a separator
    bool visible = true;
    QString shortcut;
    Kind kind = Item;
    QString window; // the window key of an item; the command of a Command
    QString mode;   // single, single-state-kept, modal, modal-options-page, new, special
};

// Parses the text of a menu data file; throws std::invalid_argument naming the
// line of a malformed item.
QList<MenuItemDef> parseMenuDefs(const QString &text);
// The items of the main window's menu, in design order.
const QList<MenuItemDef> &mainMenuDefs();

// The main window's menu, built from the data file: every item a QAction with
// the item's objectName, every submenu a QMenu of the same name. An item opens
// its window through the window registry; an item whose window (or handler) is
// not registered is built but disabled and does nothing. Visibility is the
// design's, changed by the start switches of the account options and by the
// pruning for operators who are not administrators; the design and the
// switches are kept, so each pruning starts again from them.
class MainMenu : public QObject
{
    Q_OBJECT
public:
    MainMenu(TfrmMain &main, QMenuBar *bar, QMdiArea *area, WindowRegistry &registry);

    QMenuBar *bar() const { return m_bar; }
    QAction *item(const QString &name) const { return m_items.value(name); }
    QMenu *menu(const QString &name) const { return m_menus.value(name); }

    // Clicks the item of that name (letter case aside) as the menu does, also
    // when pruning hid it. False when there is no such item.
    bool run(const QString &name);
    // Enables the items whose windows or handlers are registered by now.
    void updateAvailability();
    // Leaves that are built but do nothing yet, in design order.
    QStringList unavailableItems() const;
    // The window commands are enabled while a child window exists.
    void updateWindowCommands();

    // A start switch: recorded, applied now and again after every pruning.
    void setSwitch(const QString &name, bool visible);
    // The start walk: leaves named in forbidden (exactly) are hidden.
    void pruneAtStart(const QStringList &forbidden);
    // The walk after a change of operator or account set.
    void pruneByRights(const MenuRights &rights);
    // An administrator: the design visibility and the switches, no pruning.
    void clearPruning();

    // Adds a leaf at the end of a submenu (custom reports); it is pruned by
    // the rule in force. Null when there is no such submenu.
    QAction *addItem(const QString &parent, const QString &name, const QString &caption,
                     std::function<void()> onClick);

private:
    enum class Rule { None, Forbidden, Rights };

    void build();
    void trigger(const MenuItemDef &def);
    bool available(const MenuItemDef &def) const;
    void runCommand(const QString &command);
    void refresh();
    void applySwitches(bool hidingOnly);

    TfrmMain &m_main;
    QMenuBar *m_bar;
    QPointer<QMdiArea> m_area;
    WindowRegistry &m_registry;
    QHash<QString, QAction *> m_items;
    QHash<QString, QMenu *> m_menus;
    QList<QAction *> m_commands;
    QHash<QString, bool> m_design;                   // visibility when built
    QHash<QString, std::function<void()>> m_clicks; // items added at run time
    QHash<QString, bool> m_switches;
    Rule m_rule = Rule::None;
    QSet<QString> m_forbidden;
    MenuRights m_rights;
};

// The home window's way into the menu: clicks the item of that name.
bool RunMainMenuItem(TfrmMain &main, const QString &menuName);

// After a change of operator or account set: an administrator gets the menu
// of the design and the start switches; anyone else's menu is pruned again.
void RefreshMenuRights(TfrmMain &main);
