/*
 * Builds the main window's menu bar from a tab-separated resource and routes each click to a
 * registered window, a handler or an MDI window command. parseMenuDefs checks the text line by
 * line, and mainMenuDefs keeps the result for the process. MainMenu::build makes one QAction or
 * QMenu per definition in file order, so each parent must appear before its children. Whether an
 * item is enabled depends on what the WindowRegistry holds when updateAvailability runs, and the
 * window commands follow whether the MDI area has child windows. refresh recomputes visibility
 * from the stored design values, the start switches and the pruning rule in force, so pruning can
 * be changed or lifted any number of times.
 */
#include "app/mainmenu.h"

#include "app/dmfm.h"
#include "app/frmmain.h"
#include "app/logincontext.h"
#include "app/menuextras.h"
#include "app/reconnect.h"
#include "app/rights.h"
#include "app/windowregistry.h"

#include <QtCore/QFile>
#include <QtGui/QAction>
#include <QtGui/QKeySequence>
#include <QtWidgets/QMdiArea>
#include <QtWidgets/QMdiSubWindow>
#include <QtWidgets/QMenu>
#include <QtWidgets/QMenuBar>

#include <stdexcept>

// Resources of a static library are registered by hand: nothing else refers to
// the generated unit, so the linker would drop it.
static QString readMenuResource()
{
    Q_INIT_RESOURCE(mainmenu);
    QFile file(QStringLiteral(":/app/mainmenu.tsv"));
    // This throws from the first mainMenuDefs call, before any menu is built.
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error("the menu data file is missing");
    return QString::fromUtf8(file.readAll());
}

namespace {

// The look of the menus: the selection colour and bar colour of the original,
// items 20 pixels high, separators 12.
const char *const MenuStyle = R"(
QMenuBar { background-color: #E7E7E7; }
QMenuBar::item { padding: 3px 8px; background: transparent; }
QMenuBar::item:selected, QMenuBar::item:pressed { background-color: #3973C4; color: #FFFFFF; }
QMenu { background-color: #FFFFFF; border: 1px solid #A0A0A0; padding: 2px 0px; }
QMenu::item { height: 20px; padding: 0px 28px 0px 24px; color: #000000; }
QMenu::item:selected { background-color: #3973C4; color: #FFFFFF; }
QMenu::item:disabled { color: #A0A0A0; }
QMenu::item:disabled:selected { background-color: #D8D8D8; color: #A0A0A0; }
QMenu::separator { height: 1px; background-color: #C8C8C8; margin: 5px 4px 6px 4px; }
QMenu::right-arrow { width: 8px; height: 8px; }
)";

// Kinds are matched case-sensitively; parseMenuDefs rejects any other spelling.
const QHash<QString, MenuItemDef::Kind> &kinds()
{
    static const QHash<QString, MenuItemDef::Kind> k = {{QStringLiteral("menu"), MenuItemDef::Menu},
                                                          {QStringLiteral("item"), MenuItemDef::Item},
                                                          {QStringLiteral("separator"), MenuItemDef::Separator},
                                                          {QStringLiteral("command"), MenuItemDef::Command}};
    return k;
}

// "special" is deliberately absent: such items go to a handler instead of the registry.
const QHash<QString, OpenMode> &openModes()
{
    static const QHash<QString, OpenMode> m = {{QStringLiteral("single"), OpenMode::Single},
                                               {QStringLiteral("single-state-kept"), OpenMode::SingleStateKept},
                                               {QStringLiteral("modal"), OpenMode::Modal},
                                               {QStringLiteral("modal-options-page"), OpenMode::ModalOptionsPage},
                                               {QStringLiteral("new"), OpenMode::New}};
    return m;
}

// The mode value that routes an item to a handler named after the item instead of opening a
// window.
const QString Special = QStringLiteral("special");

// The handlers of the main window's own; other special items come with the
// windows that serve them (WindowRegistry::addHandler).
const QHash<QString, std::function<void(TfrmMain &)>> &builtInHandlers()
{
    // Keyed by item name. In trigger, a registry handler of the same name takes precedence over
    // these.
    static const QHash<QString, std::function<void(TfrmMain &)>> h = {
        {QStringLiteral("N45"), [](TfrmMain &main) { main.close(); }},
        {QStringLiteral("N55"), [](TfrmMain &) { RunCalculator(); }},
        {QStringLiteral("NHelpDocunment"), [](TfrmMain &) { OpenHelpFile(); }},
        {QStringLiteral("QQ1"), [](TfrmMain &) { OpenOnlineSupport(); }},
        {QStringLiteral("N380"), [](TfrmMain &) { OfferRemoteAssistance(); }},
    };
    return h;
}

bool isLeaf(const MenuItemDef &s)
{
    // Only these kinds react to clicks; run ignores menus and separators through this test.
    return s.kind == MenuItemDef::Item || s.kind == MenuItemDef::Command;
}

// Tiles the open child windows in one row or one column.
void tile(QMdiArea *area, Qt::Orientation along)
{
    QList<QMdiSubWindow *> windows;
    // Minimized windows keep their place and are left out of the division.
    for (QMdiSubWindow *w : area->subWindowList())
        if (!w->isMinimized())
            windows << w;
    if (windows.isEmpty())
        return;
    const QRect r = area->viewport()->rect();
    // Bounds are i*size/n, so the pieces add up exactly to the viewport: a height of 100 over 3
    // windows gives 0, 33, 66 and 100, so the heights are 33, 33 and 34.
    const int n = int(windows.size());
    for (int i = 0; i < n; ++i) {
        // Maximized windows are restored before they get their share.
        windows[i]->showNormal();
        if (along == Qt::Vertical)
            windows[i]->setGeometry(0, r.height() * i / n, r.width(), r.height() * (i + 1) / n - r.height() * i / n);
        else
            windows[i]->setGeometry(r.width() * i / n, 0, r.width() * (i + 1) / n - r.width() * i / n, r.height());
    }
}

// The standard MDI commands of the window menu, by the name the data file gives.
const QHash<QString, std::function<void(QMdiArea *)>> &windowCommands()
{
    static const QHash<QString, std::function<void(QMdiArea *)>> c = {
        {QStringLiteral("closeActive"), [](QMdiArea *a) { a->closeActiveSubWindow(); }},
        {QStringLiteral("cascade"), [](QMdiArea *a) { a->cascadeSubWindows(); }},
        // Horizontally: each window the full width, one above the other.
        {QStringLiteral("tileHorizontally"), [](QMdiArea *a) { tile(a, Qt::Vertical); }},
        {QStringLiteral("tileVertically"), [](QMdiArea *a) { tile(a, Qt::Horizontal); }},
        {QStringLiteral("minimizeAll"),
         [](QMdiArea *a) {
             for (QMdiSubWindow *w : a->subWindowList())
                 w->showMinimized();
         }},
        {QStringLiteral("arrangeIcons"),
         [](QMdiArea *a) {
             // Lines up the minimized windows along the bottom edge of the viewport from the left,
             // each placed after the previous one's width.
             int x = 0;
             for (QMdiSubWindow *w : a->subWindowList()) {
                 if (!w->isMinimized())
                     continue;
                 w->move(x, a->viewport()->height() - w->height());
                 x += w->width();
             }
         }},
    };
    return c;
}

} // namespace

// Eight tab-separated fields per line: name, parent, caption, visible, shortcut, kind, window,
// mode. lineNo also counts skipped lines, so errors name the line of the file.
QList<MenuItemDef> parseMenuDefs(const QString &text)
{
    QList<MenuItemDef> items;
    QSet<QString> names;
    QSet<QString> menus;
    int lineNo = 0;
    for (const QString &raw : text.split(QLatin1Char('\n'))) {
        ++lineNo;
        const QString line = raw.endsWith(QLatin1Char('\r')) ? raw.chopped(1) : raw;
        // Only a '#' in the first column marks a comment; an indented '#' starts a normal line.
        if (line.trimmed().isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        const QStringList f = line.split(QLatin1Char('\t'));
        const auto fail = [&](const char *why) {
            throw std::invalid_argument(QStringLiteral("menu data line %1: %2").arg(lineNo).arg(QLatin1String(why)).toStdString());
        };
        // Empty fields still count, so a line needs seven tabs even when the window and mode are
        // empty.
        if (f.size() != 8)
            fail("eight fields expected");
        MenuItemDef s;
        s.name = f[0];
        s.parent = f[1];
        s.caption = f[2];
        s.shortcut = f[4];
        s.window = f[6];
        s.mode = f[7];
        if (f[3] != QLatin1String("0") && f[3] != QLatin1String("1"))
            fail("visible is 0 or 1");
        s.visible = f[3] == QLatin1String("1");
        if (!kinds().contains(f[5]))
            fail("unknown kind");
        s.kind = kinds().value(f[5]);
        if (s.name.isEmpty() || names.contains(s.name))
            fail("missing or repeated name");
        // A parent must be an earlier line of kind menu; build relies on this to find the parent
        // directly.
        if (!s.parent.isEmpty() && !menus.contains(s.parent))
            fail("the parent is no menu above");
        // Menus and separators need neither window nor mode, and a special item needs no window.
        if (s.kind == MenuItemDef::Item && s.mode != Special && (s.window.isEmpty() || !openModes().contains(s.mode)))
            fail("an item needs a window and an open mode, or the mode special");
        // A command carries its command name in the window field.
        if (s.kind == MenuItemDef::Command && !windowCommands().contains(s.window))
            fail("unknown window command");
        // A name is recorded only after every check has passed, so a failing line leaves no trace.
        names.insert(s.name);
        if (s.kind == MenuItemDef::Menu)
            menus.insert(s.name);
        items << s;
    }
    return items;
}

const QList<MenuItemDef> &mainMenuDefs()
{
    // If parsing throws, the static stays uninitialised and the next call parses again.
    static const QList<MenuItemDef> defs = parseMenuDefs(readMenuResource());
    return defs;
}

MainMenu::MainMenu(TfrmMain &main, QMenuBar *bar, QMdiArea *area, WindowRegistry &registry)
    : QObject(bar), m_main(main), m_bar(bar), m_area(area), m_registry(registry)
{
    setObjectName(QStringLiteral("mainMenu"));
    m_bar->setStyleSheet(QString::fromLatin1(MenuStyle));
    m_registry.setFrame(&main, area);
    build();
    // Availability is computed once here; windows registered later need another updateAvailability
    // call.
    updateAvailability();
    // Without an area, the commands stay disabled.
    if (m_area)
        connect(m_area, &QMdiArea::subWindowActivated, this, &MainMenu::updateWindowCommands);
    // menu returns null when the data defines no NWindow menu; then only activation changes update
    // the commands.
    if (QMenu *window = menu(QStringLiteral("NWindow")))
        connect(window, &QMenu::aboutToShow, this, &MainMenu::updateWindowCommands);
}

void MainMenu::build()
{
    // The parent lookup never misses, because parseMenuDefs required each parent earlier in the
    // same order. Top-level menus are owned by the bar.
    for (const MenuItemDef &s : mainMenuDefs()) {
        QWidget *owner = s.parent.isEmpty() ? static_cast<QWidget *>(m_bar) : m_menus.value(s.parent);
        QAction *a = nullptr;
        switch (s.kind) {
        case MenuItemDef::Menu: {
            auto *m = new QMenu(s.caption, owner);
            m->setObjectName(s.name);
            m_menus.insert(s.name, m);
            a = m->menuAction();
            break;
        }
        case MenuItemDef::Separator:
            a = new QAction(owner);
            a->setSeparator(true);
            break;
        case MenuItemDef::Item:
        case MenuItemDef::Command:
            a = new QAction(s.caption, owner);
            if (!s.shortcut.isEmpty())
                a->setShortcut(QKeySequence(s.shortcut));
            if (s.kind == MenuItemDef::Command)
                m_commands << a;
            // Keeps a pointer into the function-local static list, which lives for the rest of the
            // process.
            connect(a, &QAction::triggered, this, [this, def = &s] { trigger(*def); });
            break;
        }
        // Separators get their name too, so switches and pruning can show or hide them by name.
        a->setObjectName(s.name);
        a->setVisible(s.visible);
        owner->addAction(a);
        m_items.insert(s.name, a);
        // The file's visibility, which refresh restores before every pruning.
        m_design.insert(s.name, s.visible);
    }
}

bool MainMenu::available(const MenuItemDef &s) const
{
    // Menus and separators always count as available. A command needs a child window, a special
    // item needs a handler, and any other item needs its window key registered.
    switch (s.kind) {
    case MenuItemDef::Menu:
    case MenuItemDef::Separator:
        return true;
    case MenuItemDef::Command:
        return m_area && !m_area->subWindowList().isEmpty();
    case MenuItemDef::Item:
        break;
    }
    if (s.mode == Special)
        return builtInHandlers().contains(s.name) || bool(m_registry.handler(s.name));
    return m_registry.contains(s.window);
}

void MainMenu::updateAvailability()
{
    // Only items are enabled or disabled here; commands follow the MDI area through
    // updateWindowCommands.
    for (const MenuItemDef &s : mainMenuDefs())
        if (s.kind == MenuItemDef::Item)
            m_items.value(s.name)->setEnabled(available(s));
    updateWindowCommands();
}

QStringList MainMenu::unavailableItems() const
{
    QStringList out;
    for (const MenuItemDef &s : mainMenuDefs())
        if (s.kind == MenuItemDef::Item && !available(s))
            out << s.name;
    return out;
}

void MainMenu::updateWindowCommands()
{
    const bool any = m_area && !m_area->subWindowList().isEmpty();
    for (QAction *a : std::as_const(m_commands))
        a->setEnabled(any);
}

void MainMenu::trigger(const MenuItemDef &s)
{
    // The check is repeated because run can reach items that are disabled or hidden.
    if (!available(s))
        return;
    runGuarded([&] {
        if (s.kind == MenuItemDef::Command)
            runCommand(s.window);
        else if (s.mode != Special)
            m_registry.open(s.window, openModes().value(s.mode));
        else if (const WindowRegistry::Handler h = m_registry.handler(s.name))
            h(m_main);
        else
            builtInHandlers().value(s.name)(m_main);
    });
}

void MainMenu::runCommand(const QString &command)
{
    // The command name was checked at parse time, so the lookup finds a function.
    if (m_area)
        windowCommands().value(command)(m_area);
}

bool MainMenu::run(const QString &name)
{
    QAction *a = item(name);
    if (!a) {
        // Exact name first, then the first case-insensitive match in hash order; among names that
        // differ only in case, which one is found is not fixed.
        for (auto it = m_items.cbegin(); it != m_items.cend() && !a; ++it)
            if (it.key().compare(name, Qt::CaseInsensitive) == 0)
                a = it.value();
    }
    if (!a)
        return false;
    // Items added by addItem have no definition, so their stored click runs directly.
    if (const auto click = m_clicks.constFind(a->objectName()); click != m_clicks.cend()) {
        click.value()();
        return true;
    }
    // A menu or separator does nothing here, yet run still returns true because the name exists.
    for (const MenuItemDef &s : mainMenuDefs())
        if (s.name == a->objectName() && isLeaf(s))
            trigger(s);
    return true;
}

void MainMenu::setSwitch(const QString &name, bool visible)
{
    // Recorded even when no item has that name; applySwitches then skips it.
    m_switches.insert(name, visible);
    if (QAction *a = item(name))
        a->setVisible(visible);
}

void MainMenu::applySwitches(bool hidingOnly)
{
    // With hidingOnly, only hiding switches apply, so a pruning walk cannot reveal what a switch
    // hid.
    for (auto it = m_switches.cbegin(); it != m_switches.cend(); ++it)
        if (QAction *a = item(it.key()); a && (!hidingOnly || !it.value()))
            a->setVisible(it.value());
}

void MainMenu::refresh()
{
    // Resets every item, including ones added at run time, to its design visibility, so an earlier
    // pruning leaves no trace.
    for (auto it = m_design.cbegin(); it != m_design.cend(); ++it)
        m_items.value(it.key())->setVisible(it.value());
    // A switch that shows comes before the walk, which may hide it again; one
    // that hides holds whatever the walk made of the item.
    applySwitches(false);
    if (m_rule == Rule::Forbidden)
        HideMenuItems(m_bar->actions(), m_forbidden);
    else if (m_rule == Rule::Rights)
        HideMenuByRight(m_bar->actions(), m_rights);
    applySwitches(true);
}

void MainMenu::pruneAtStart(const QStringList &forbidden)
{
    m_rule = Rule::Forbidden;
    // A set, so names are looked up exactly.
    m_forbidden = QSet<QString>(forbidden.begin(), forbidden.end());
    refresh();
}

void MainMenu::pruneByRights(const MenuRights &rights)
{
    m_rule = Rule::Rights;
    m_rights = rights;
    refresh();
}

void MainMenu::clearPruning()
{
    m_rule = Rule::None;
    refresh();
}

QAction *MainMenu::addItem(const QString &parent, const QString &name, const QString &caption,
                           std::function<void()> onClick)
{
    QMenu *m = menu(parent);
    // A duplicate name is refused so that m_items, m_design and m_clicks stay one entry per name.
    if (!m || m_items.contains(name))
        return nullptr;
    auto *a = new QAction(caption, m);
    a->setObjectName(name);
    m->addAction(a);
    m_items.insert(name, a);
    m_design.insert(name, true);
    m_clicks.insert(name, [onClick = std::move(onClick)] { runGuarded(onClick); });
    // The click is looked up by name when it happens and runs through runGuarded, like built
    // items.
    connect(a, &QAction::triggered, this, [this, name] { m_clicks.value(name)(); });
    // With no rule in force, the new item is already at its design visibility and needs no
    // refresh.
    if (m_rule != Rule::None)
        refresh();
    return a;
}

bool RunMainMenuItem(TfrmMain &main, const QString &menuName)
{
    // main.mainMenu must already exist.
    return main.mainMenu->run(menuName);
}

void RefreshMenuRights(TfrmMain &main)
{
    Database &db = sharedConnection();
    const LoginContext &ctx = loginContext();
    // The administrator check uses UserCode and the rights load uses UserNo, so both must be
    // filled in the login context first.
    if (IsSystemUser(db, ctx.UserCode))
        main.mainMenu->clearPruning();
    else
        main.mainMenu->pruneByRights(LoadMenuRights(db, ctx.UserNo));
}
