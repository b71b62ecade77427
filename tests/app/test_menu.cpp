/*
 * Tests the main menu at three levels: the parsed menu table, the window registry on a bare host,
 * and the menu built into the main window. The table tests count rows by kind, compare sample rows
 * and check the parse errors. Registry tests register Probe widgets and ProbeDialogs through
 * addProbe, which derives each object name from the window key. Static live counters let TearDown
 * confirm that every window was freed. MainMenuTest installs its own registry and a scratch
 * install folder before the main window is created lazily, and undoes both after destroying it.
 * Scripted shell and message objects capture what items launch or ask.
 */
#include "app/frmmain.h"
#include "app/mainmenu.h"
#include "app/menuextras.h"
#include "app/registerwindows.h"
#include "app/serversettings.h"
#include "app/inifile.h"
#include "app/windowregistry.h"
#include "platform/paths.h"

#include "support/dbtest.h"
#include "support/scripted.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QTimer>
#include <QtGui/QAction>
#include <QtWidgets/QApplication>
#include <QtWidgets/QDialog>
#include <QtWidgets/QMdiArea>
#include <QtWidgets/QMdiSubWindow>
#include <QtWidgets/QMenu>
#include <QtWidgets/QMenuBar>
#include <QtWidgets/QTabWidget>

#include <gtest/gtest.h>

#include <iostream>

namespace {

// The component name of a window key: "TfrmBuyOrder" -> "frmBuyOrder".
QString moduleOf(const QString &key)
{
    // Drops exactly the first character, whatever it is, so keys must carry a one-letter prefix.
    return key.mid(1);
}

// Stand-ins for the windows of later subsystems.
struct Probe : QWidget
{
    Probe(QWidget *owner, const QString &name) : QWidget(owner) { setObjectName(name); ++alive; }
    ~Probe() override { --alive; }
    // Incremented per construction and decremented per destruction, so any nonzero value in
    // TearDown means a window outlived its frame.
    static inline int alive = 0;
};

// Closes itself as soon as its modal loop runs; notes the page it was shown on.
struct ProbeDialog : QDialog
{
    ProbeDialog(QWidget *owner, const QString &name) : QDialog(owner)
    {
        setObjectName(name);
        // Two tabs, so plain modal and options-page opening can be told apart by which index is
        // current when the dialog shows.
        pages = new QTabWidget(this);
        pages->addTab(new QWidget, QStringLiteral("帐套"));
        pages->addTab(new QWidget, QStringLiteral("选项"));
        ++alive;
        ++created;
    }
    ~ProbeDialog() override { --alive; }
    void showEvent(QShowEvent *e) override
    {
        QDialog::showEvent(e);
        // Read in showEvent, after the opener has had its chance to pick a page; accept is queued
        // with a zero timer so it fires once exec's loop runs.
        shownPage = pages->currentIndex();
        shownOwner = parentWidget();
        QTimer::singleShot(0, this, &QDialog::accept);
    }
    QTabWidget *pages;
    static inline int alive = 0;
    // Never decremented, so it counts constructions; SetUp resets it and shownPage for each test.
    static inline int created = 0;
    static inline int shownPage = -1;
    static inline QWidget *shownOwner = nullptr;
};

void addProbe(WindowRegistry &r, const QString &key, WindowKind kind = WindowKind::MdiChild)
{
    const QString name = moduleOf(key);
    // Dialog kinds get a ProbeDialog, which closes itself; every other kind gets a plain Probe
    // widget.
    if (kind == WindowKind::Dialog)
        r.add(key, [name](QWidget *owner) -> QWidget * { return new ProbeDialog(owner, name); }, kind, name);
    else
        r.add(key, [name](QWidget *owner) -> QWidget * { return new Probe(owner, name); }, kind, name);
}

void settle()
{
    // processEvents does not deliver DeferredDelete events posted at the current loop level, so
    // they are sent explicitly; three rounds allow deletions that post further deletions.
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

QMdiSubWindow *frameOf(QWidget *w)
{
    // Null for top-level or dialog windows, whose parent is the host rather than a QMdiSubWindow.
    return qobject_cast<QMdiSubWindow *>(w->parentWidget());
}

TEST(MenuData, TheCountsOfTheDesign)
{
    int top = 0, nested = 0, separators = 0, hiddenSeparators = 0, items = 0, commands = 0;
    QStringList newWindows;
    for (const MenuItemDef &s : mainMenuDefs()) {
        switch (s.kind) {
        case MenuItemDef::Menu:
            // Incrementing through the conditional picks the counter: a menu with an empty parent
            // is a top-level menu.
            ++(s.parent.isEmpty() ? top : nested);
            break;
        case MenuItemDef::Separator:
            ++separators;
            hiddenSeparators += s.visible ? 0 : 1;
            break;
        case MenuItemDef::Item:
            ++items;
            if (s.mode == QLatin1String("new"))
                newWindows << s.name;
            break;
        case MenuItemDef::Command:
            ++commands;
            break;
        }
    }
    // Every row is one of the four kinds: 15 + 45 + 123 + 350 + 6 = 539, so editing the table
    // means updating these totals.
    EXPECT_EQ(mainMenuDefs().size(), 539);
    EXPECT_EQ(top, 15);
    EXPECT_EQ(nested, 45);
    EXPECT_EQ(separators, 123);
    EXPECT_EQ(hiddenSeparators, 6);
    EXPECT_EQ(items, 350);
    EXPECT_EQ(commands, 6);
    // Compared as a list, so the items must appear in table order.
    EXPECT_EQ(newWindows, (QStringList{"NJBPayType", "NXTUser", "N62"}));
}

TEST(MenuData, CaptionsKeysAndModesAsDesigned)
{
    struct Case
    {
        const char *name, *parent, *caption;
        bool visible;
        const char *window, *mode;
    };
    // Captions are compared exactly, including the trailing space of N181. Separators carry "-" as
    // caption, and commands name a window operation in the window field.
    const Case cases[] = {
        {"NJB", "", "资料管理(&A)", true, "", ""},
        {"NJBCompany", "NJB", "本单位信息", false, "TfrmOrgan", "modal"},
        {"NReportQT", "NReport", "前台POS销售统计", true, "", ""},
        {"N181", "NReportJH", "商品类别采购汇总表 ", true, "TfrmQryCKGoodsTypeTotal", "single"},
        {"N329", "NReportFinish", "派工单完成情况表（明细）", true, "TfrmQrySCProcessDFinish", "single"},
        {"NJHReport_Sep1", "NJHReport", "-", false, "", ""},
        {"NXTAccountOptions", "NXT", "帐套选项", true, "TfrmCreateAccount", "modal-options-page"},
        {"N332", "NDesign", "自定义报表", true, "TfrmCreateMode", "single-state-kept"},
        {"NXTChangeUeser", "NXT", "切换操作员", true, "", "special"},
        {"l1", "NWindow", "关闭窗口(&l)", true, "closeActive", ""},
        {"Arrange1", "NWindow", "重新排列(&N)", true, "arrangeIcons", ""},
        {"NHelpDocunment", "NHelp", "帮助说明", true, "", "special"},
        {"NHelpAbount", "NHelp", "关于", true, "TfrmAbout", "modal"},
    };
    QHash<QString, MenuItemDef> byName;
    for (const MenuItemDef &s : mainMenuDefs())
        byName.insert(s.name, s);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // ASSERT first because QHash::operator[] on a missing key would insert and compare a
        // default row.
        ASSERT_TRUE(byName.contains(QString::fromUtf8(c.name)));
        const MenuItemDef &s = byName[QString::fromUtf8(c.name)];
        EXPECT_EQ(s.parent, QString::fromUtf8(c.parent));
        EXPECT_EQ(s.caption, QString::fromUtf8(c.caption));
        EXPECT_EQ(s.visible, c.visible);
        EXPECT_EQ(s.window, QString::fromUtf8(c.window));
        EXPECT_EQ(s.mode, QString::fromUtf8(c.mode));
    }
    // Shortcut is checked only for this row.
    EXPECT_EQ(byName[QStringLiteral("NHelpDocunment")].shortcut, QStringLiteral("F1"));
}

TEST(MenuData, AMalformedLineIsNamed)
{
    // Fields are tab-separated. Lines starting with # still count in the reported numbering, so
    // the repeated name in the fourth case is reported on the third line.
    const struct
    {
        const char *text, *why;
    } cases[] = {
        {"A\t\tx\t1\t\tmenu\t\nB\tA\ty\t1\t\titem\tTfrmB\tsingle\n", "line 1: eight fields expected"},
        {"A\t\tx\t2\t\tmenu\t\t\n", "line 1: visible is 0 or 1"},
        {"A\t\tx\t1\t\tmenus\t\t\n", "line 1: unknown kind"},
        {"A\t\tx\t1\t\tmenu\t\t\n# note\nA\t\ty\t1\t\tmenu\t\t\n", "line 3: missing or repeated name"},
        {"B\tA\ty\t1\t\titem\tTfrmB\tsingle\n", "line 1: the parent is no menu above"},
        {"A\t\tx\t1\t\tmenu\t\t\nB\tA\ty\t1\t\titem\tTfrmB\tonce\n", "line 2: an item needs a window"},
        {"A\t\tx\t1\t\tmenu\t\t\nB\tA\ty\t1\t\tcommand\ttile\t\n", "line 2: unknown window command"},
    };
    for (const auto &c : cases) {
        try {
            parseMenuDefs(QString::fromUtf8(c.text));
            // Reached only if the text was accepted; the expected reason becomes the failure
            // message.
            ADD_FAILURE() << c.why;
        } catch (const std::invalid_argument &e) {
            // A substring match, so the parser's message may add text around the line prefix and
            // reason.
            EXPECT_NE(std::string(e.what()).find(c.why), std::string::npos) << e.what();
        }
    }
}

// The registry on a frame of its own: a host window with an MDI area.
class RegistryTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The area is a child of the stack-held host; TearDown deletes it explicitly so the
        // counters can be checked before host goes away.
        area = new QMdiArea(&host);
        host.resize(900, 600);
        area->resize(900, 600);
        host.show();
        registry.setFrame(&host, area);
        ProbeDialog::created = 0;
        ProbeDialog::shownPage = -1;
    }
    void TearDown() override
    {
        // Deleting the area frees its sub-windows and their probes. Windows parented to host are
        // not freed here, so a test must close them itself or the live counts fail.
        delete area;
        settle();
        EXPECT_EQ(Probe::alive, 0);
        EXPECT_EQ(ProbeDialog::alive, 0);
    }
    QWidget host;
    QMdiArea *area = nullptr;
    WindowRegistry registry;
};

TEST_F(RegistryTest, SingleRestoresTheOpenWindowInsteadOfASecond)
{
    addProbe(registry, QStringLiteral("TfrmBuyOrder"));
    addProbe(registry, QStringLiteral("TfrmSaleOrder"));
    QWidget *w = registry.openSingle(QStringLiteral("TfrmBuyOrder"));
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->objectName(), QStringLiteral("frmBuyOrder"));
    EXPECT_EQ(registry.instance(QStringLiteral("TfrmBuyOrder")), w);
    QWidget *other = registry.openSingle(QStringLiteral("TfrmSaleOrder"));
    EXPECT_EQ(area->currentSubWindow(), frameOf(other));

    // The same check runs minimised and then maximised. A repeat openSingle returns the same
    // widget, back to normal and current; switching to the other window before each round makes
    // that activation observable.
    for (auto state : {&QWidget::showMinimized, &QWidget::showMaximized}) {
        (frameOf(w)->*state)();
        settle();
        EXPECT_EQ(registry.openSingle(QStringLiteral("TfrmBuyOrder")), w);
        EXPECT_FALSE(frameOf(w)->isMinimized());
        EXPECT_FALSE(frameOf(w)->isMaximized());
        EXPECT_EQ(area->currentSubWindow(), frameOf(w));
        registry.openSingle(QStringLiteral("TfrmSaleOrder"));
    }
    EXPECT_EQ(area->subWindowList().size(), 2);

    // Keeping the state: a minimised window stays minimised, still one.
    frameOf(w)->showMinimized();
    // With false as the second argument the found window keeps its minimised state instead of
    // being restored.
    EXPECT_EQ(registry.openSingle(QStringLiteral("TfrmBuyOrder"), false), w);
    EXPECT_TRUE(frameOf(w)->isMinimized());

    // Closed, it goes, and the next call opens a new one.
    frameOf(w)->close();
    settle();
    // Closing drops the registry's record, so the next openSingle builds a new widget; the count
    // stays two with the sale window.
    EXPECT_EQ(registry.instance(QStringLiteral("TfrmBuyOrder")), nullptr);
    QWidget *again = registry.openSingle(QStringLiteral("TfrmBuyOrder"));
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(area->subWindowList().size(), 2);
}

TEST_F(RegistryTest, ModalGivesAFreshDialogEachTimeAndFreesIt)
{
    addProbe(registry, QStringLiteral("TfrmCreateAccount"), WindowKind::Dialog);
    // openModal returns the exec result and frees the dialog afterwards; it is owned by the host
    // and opens on its first page.
    EXPECT_EQ(registry.openModal(QStringLiteral("TfrmCreateAccount")), int(QDialog::Accepted));
    EXPECT_EQ(ProbeDialog::alive, 0);
    EXPECT_EQ(ProbeDialog::shownPage, 0);
    EXPECT_EQ(ProbeDialog::shownOwner, &host);
    // Options-page mode builds another dialog, created becoming 2, and shows it on page 1; dialogs
    // are never kept as instances.
    registry.open(QStringLiteral("TfrmCreateAccount"), OpenMode::ModalOptionsPage);
    EXPECT_EQ(ProbeDialog::created, 2);
    EXPECT_EQ(ProbeDialog::alive, 0);
    EXPECT_EQ(ProbeDialog::shownPage, 1);
    EXPECT_EQ(registry.instance(QStringLiteral("TfrmCreateAccount")), nullptr);
    // An unregistered key yields -1 rather than a dialog result.
    EXPECT_EQ(registry.openModal(QStringLiteral("TfrmNoSuchWindow")), -1);
}

TEST_F(RegistryTest, AModalRequestForAChildWindowOpensItSingle)
{
    addProbe(registry, QStringLiteral("TfrmBalanceType"));
    // For a child-window kind a modal request behaves as single, so two calls leave one
    // sub-window.
    registry.openModal(QStringLiteral("TfrmBalanceType"));
    registry.openModal(QStringLiteral("TfrmBalanceType"));
    ASSERT_EQ(area->subWindowList().size(), 1);
    EXPECT_EQ(area->subWindowList()[0]->widget()->objectName(), QStringLiteral("frmBalanceType"));
}

TEST_F(RegistryTest, NewOpensOneMoreNumberedWindowPerCall)
{
    addProbe(registry, QStringLiteral("TfrmUserInfo"));
    QStringList names;
    for (int i = 0; i < 3; ++i)
        names << registry.openNew(QStringLiteral("TfrmUserInfo"))->objectName();
    EXPECT_EQ(names, (QStringList{"frmUserInfo", "frmUserInfo_1", "frmUserInfo_2"}));
    EXPECT_EQ(registry.instance(QStringLiteral("TfrmUserInfo"))->objectName(), QStringLiteral("frmUserInfo_2"));
    EXPECT_EQ(area->subWindowList().size(), 3);
    // A single opener finds the first.
    EXPECT_EQ(registry.openSingle(QStringLiteral("TfrmUserInfo"))->objectName(), QStringLiteral("frmUserInfo"));
    EXPECT_EQ(area->subWindowList().size(), 3);
}

TEST_F(RegistryTest, ATopLevelWindowIsAWindowOfItsOwnAndGoesWhenClosed)
{
    addProbe(registry, QStringLiteral("TfrmSystemLog"), WindowKind::TopLevel);
    // QPointer detects the deletion after close; a plain pointer would dangle.
    QPointer<QWidget> w = registry.openSingle(QStringLiteral("TfrmSystemLog"));
    ASSERT_TRUE(w);
    EXPECT_TRUE(w->isWindow());
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->parentWidget(), &host);
    EXPECT_TRUE(area->subWindowList().isEmpty());
    EXPECT_EQ(registry.openSingle(QStringLiteral("TfrmSystemLog")), w.data());
    w->close();
    settle();
    EXPECT_TRUE(w.isNull());
}

// The main window's menu, on a registry of the test's own.
class MainMenuTest : public ::testing::Test
{
protected:
    MainMenuTest()
    {
        // Done in the constructor, before frame() can create the window, so the window is built
        // against this registry and folder.
        setWindowRegistry(&registry);
        paths::setInstallFolder(testsupport::scratchFolder(QStringLiteral("menu")));
    }
    ~MainMenuTest() override
    {
        // The window and its deferred deletes are cleared while the registry is still installed;
        // only then is the global reset.
        main.reset();
        settle();
        setWindowRegistry(nullptr);
        paths::setInstallFolder({});
    }
    TfrmMain &frame()
    {
        // Created on first use, so a test may fill the registry before the window exists.
        if (!main)
            main = std::make_unique<TfrmMain>();
        return *main;
    }
    MainMenu &menu() { return *frame().mainMenu; }
    QAction *item(const char *name) { return menu().item(QString::fromLatin1(name)); }
    QList<QWidget *> children()
    {
        QList<QWidget *> out;
        for (QMdiSubWindow *w : frame().mdiArea->subWindowList())
            out << w->widget();
        return out;
    }

    WindowRegistry registry;
    std::unique_ptr<TfrmMain> main;
    testsupport::ScriptedShell shell;
    testsupport::ScriptedMessages messages;
};

TEST_F(MainMenuTest, EveryItemIsBuiltWithItsName)
{
    QMenuBar *bar = frame().suiMainMenu1;
    // 15 actions on the bar, matching the top-level menu count of the table.
    EXPECT_EQ(bar->actions().size(), 15);
    for (const MenuItemDef &s : mainMenuDefs()) {
        SCOPED_TRACE(s.name.toStdString());
        QAction *a = menu().item(s.name);
        ASSERT_NE(a, nullptr);
        EXPECT_EQ(a->objectName(), s.name);
        EXPECT_EQ(a->isVisible(), s.visible);
        EXPECT_EQ(a->isSeparator(), s.kind == MenuItemDef::Separator);
        if (s.kind == MenuItemDef::Menu) {
            ASSERT_NE(menu().menu(s.name), nullptr);
            EXPECT_EQ(a->menu<QMenu *>(), menu().menu(s.name));
            EXPECT_EQ(menu().menu(s.name)->title(), s.caption);
        } else if (s.kind != MenuItemDef::Separator) {
            EXPECT_EQ(a->text(), s.caption);
        }
        // The cast gives both branches of the conditional one type; top-level rows belong to the
        // bar, the others to their parent menu.
        QWidget *owner = s.parent.isEmpty() ? static_cast<QWidget *>(bar) : menu().menu(s.parent);
        EXPECT_TRUE(owner->actions().contains(a));
    }
    EXPECT_EQ(item("NHelpDocunment")->shortcut(), QKeySequence(Qt::Key_F1));
    // Actions are reachable by object name from the window, which the other fixtures' visibility
    // lookups depend on.
    EXPECT_EQ(frame().findChild<QAction *>(QStringLiteral("N57")), item("N57"));
}

TEST_F(MainMenuTest, ItemsWithoutTheirWindowAreDisabledAndDoNothing)
{
    app::registerWindows(registry);
    addProbe(registry, QStringLiteral("TfrmBuyOrder"));
    // Availability is recomputed after the registry changes; registering alone does not enable
    // items.
    menu().updateAvailability();
    // Hidden items report themselves disabled; show all to see what the menu decided.
    for (const MenuItemDef &s : mainMenuDefs())
        menu().item(s.name)->setVisible(true);
    const QStringList waiting = menu().unavailableItems();
    std::cout << "Menu items waiting for their windows (" << waiting.size() << "): "
              << waiting.join(QLatin1Char(' ')).toStdString() << std::endl;
    for (const MenuItemDef &s : mainMenuDefs()) {
        if (s.kind != MenuItemDef::Item)
            continue;
        SCOPED_TRACE(s.name.toStdString());
        // A special item counts as served if it has a registry handler or is one of the five names
        // handled by the menu itself; any other item needs its window key registered.
        const bool served = s.mode == QLatin1String("special")
            ? bool(registry.handler(s.name)) || QStringList{"N45", "N55", "NHelpDocunment", "QQ1", "N380"}.contains(s.name)
            : registry.contains(s.window);
        EXPECT_EQ(menu().item(s.name)->isEnabled(), served);
        EXPECT_EQ(waiting.contains(s.name), !served);
    }

    ASSERT_FALSE(item("NXSOrder")->isEnabled());
    // Triggering a disabled action does nothing. RunMainMenuItem still reports true for a known
    // name without opening a window, and false for an unknown one.
    item("NXSOrder")->trigger();
    EXPECT_TRUE(RunMainMenuItem(frame(), QStringLiteral("NXSOrder")));
    EXPECT_TRUE(children().isEmpty());
    EXPECT_FALSE(RunMainMenuItem(frame(), QStringLiteral("NoSuchItem")));

    // The home window's way in: letter case aside, also when pruning hid it.
    item("NJHORder")->setVisible(false);
    // The lower-case name still finds the item and opens its window although the action is hidden.
    EXPECT_TRUE(RunMainMenuItem(frame(), QStringLiteral("njhorder")));
    ASSERT_EQ(children().size(), 1);
    EXPECT_EQ(children()[0]->objectName(), QStringLiteral("frmBuyOrder"));
}

TEST_F(MainMenuTest, PairsOfItemsOpenOneWindow)
{
    // Each pair shares one window key, so the second item must raise the window the first opened.
    const std::pair<const char *, const char *> pairs[] = {
        {"NJHExpense", "NCWJHExpense"}, {"NJHPay", "NCWJhPay"}, {"NXSExpense", "NCWXSExpense"},
        {"NXSPay", "NCWXSPay"},         {"N103", "N148"},      {"N104", "N149"},
        {"N106", "N151"},               {"N107", "N152"},      {"N109", "N154"},
        {"N110", "N155"},               {"N112", "N157"},      {"N113", "N158"},
        {"N369", "N372"},               {"N367", "N371"},      {"NJBEmployee", "NQTEmployee"}};
    for (const MenuItemDef &s : mainMenuDefs())
        if (s.kind == MenuItemDef::Item && s.mode.startsWith(QLatin1String("single")) && !registry.contains(s.window))
            addProbe(registry, s.window);
    menu().updateAvailability();
    for (const auto &[first, second] : pairs) {
        SCOPED_TRACE(first);
        item(first)->trigger();
        const QList<QWidget *> once = children();
        ASSERT_EQ(once.size(), 1);
        item(second)->trigger();
        EXPECT_EQ(children(), once);
        // Closing and settling leaves no children, so each pair starts from an empty area.
        frame().mdiArea->closeAllSubWindows();
        settle();
    }
}

TEST_F(MainMenuTest, NewItemsOpenAWindowPerClick)
{
    for (const char *key : {"TfrmRePayTypeInfo", "TfrmUserInfo", "TfrmGuidForm"})
        addProbe(registry, QString::fromLatin1(key));
    menu().updateAvailability();
    // Each new-mode item is triggered twice, giving one plain and one _1 window each; the names
    // are sorted because sub-window order is not asserted.
    for (const char *name : {"NJBPayType", "NXTUser", "N62", "NJBPayType", "NXTUser", "N62"})
        item(name)->trigger();
    QStringList names;
    for (QWidget *w : children())
        names << w->objectName();
    names.sort();
    EXPECT_EQ(names, (QStringList{"frmGuidForm", "frmGuidForm_1", "frmRePayTypeInfo", "frmRePayTypeInfo_1",
                                  "frmUserInfo", "frmUserInfo_1"}));
}

TEST_F(MainMenuTest, HandlersOfOtherWindowsComeThroughTheRegistry)
{
    int calls = 0;
    registry.addHandler(QStringLiteral("NXTChangeUeser"), [&](TfrmMain &m) {
        EXPECT_EQ(&m, &frame());
        ++calls;
    });
    menu().updateAvailability();
    EXPECT_TRUE(item("NXTChangeUeser")->isEnabled());
    // No handler is registered for NXTChangeAccount, so it stays disabled and its trigger does not
    // raise calls.
    EXPECT_FALSE(item("NXTChangeAccount")->isEnabled());
    item("NXTChangeUeser")->trigger();
    item("NXTChangeAccount")->trigger();
    EXPECT_EQ(calls, 1);
}

TEST_F(MainMenuTest, TheHelpAndToolItemsGoThroughTheShell)
{
    const QString config = serverconfig::configFile();
    // These support entries in the config file are read when the help items are triggered.
    WriteIniString(config, QStringLiteral("技术支持"), QStringLiteral("QQ"), QStringLiteral("800012345"));
    WriteIniString(config, QStringLiteral("技术支持"), QStringLiteral("售前热线"), QStringLiteral("0571-1111"));
    WriteIniString(config, QStringLiteral("技术支持"), QStringLiteral("售后热线"), QStringLiteral("0571-2222"));

    item("NHelpDocunment")->trigger();
    item("QQ1")->trigger();
    // The help file is expected in the install folder, and the contact URL is built from the QQ
    // value.
    EXPECT_EQ(shell.opened, (QStringList{QDir(paths::installFolder()).filePath(QStringLiteral("Vornik说明书.chm")),
                                         QStringLiteral("tencent://message/?uin=800012345")}));

    // Remote assistance: No starts nothing; Yes the program placed with the system.
    messages.answerNo();
    item("N380")->trigger();
    ASSERT_EQ(messages.shown().size(), 1);
    EXPECT_EQ(messages.shown()[0].caption, QStringLiteral("提示"));
    EXPECT_EQ(messages.shown()[0].icon, MessageIcon::Question);
    EXPECT_EQ(messages.shown()[0].buttons, MessageButtons::YesNo);
    EXPECT_EQ(messages.shown()[0].text,
              QStringLiteral("该工具让澜拓技术工程师远程帮您解决您的技术问题...........\n\n"
                             "1、该工具绝对安全，我们只解决软件的技术问题，不侵犯您的任何隐私.\n"
                             "2、协助之前将您的ID号和密码致电告诉我们，我们将根据您的ID和密码远程协助。\n"
                             "3、售前热线：0571-1111，售后热线：0571-2222。\n"
                             "4、如果您不接受远程协助请点[否]，如果您接受请点[是]。"));
    EXPECT_TRUE(shell.started.isEmpty());
    // An empty file marked executable at the expected place is enough; with Yes it is started
    // without arguments.
    const QString helper = paths::filePath(QStringLiteral("vornikread/TeamViewer/teamviewer"));
    QDir().mkpath(QFileInfo(helper).path());
    QFile f(helper);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    f.setPermissions(QFile::ReadOwner | QFile::ExeOwner);
    messages.answerYes();
    item("N380")->trigger();
    EXPECT_EQ(shell.started, (QList<QStringList>{{helper}}));
}

TEST_F(MainMenuTest, TheCalculatorIsTheFirstFoundOnThePath)
{
    const QByteArray path = qgetenv("PATH");
    const QString bin = testsupport::scratchFolder(QStringLiteral("bin"));
    // PATH is narrowed to an empty scratch folder, so no calculator is found at first.
    qputenv("PATH", bin.toLocal8Bit());
    item("N55")->trigger();
    EXPECT_TRUE(shell.started.isEmpty()); // none: nothing happens

    // Both candidates sit in the same folder, yet only galculator is expected to start, so it wins
    // when both are present.
    for (const char *name : {"qalculate-gtk", "galculator"}) {
        QFile f(QDir(bin).filePath(QString::fromLatin1(name)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.close();
        f.setPermissions(QFile::ReadOwner | QFile::ExeOwner);
    }
    item("N55")->trigger();
    // PATH is restored before the expectation so a failure does not leak the change into later
    // tests.
    qputenv("PATH", path);
    EXPECT_EQ(shell.started, (QList<QStringList>{{QDir(bin).filePath(QStringLiteral("galculator"))}}));
}

} // namespace
