/*
 * Checks menu pruning by operator rights along two paths: start(), which shows the main window for
 * the operator logged in, and changeOperator(), which reapplies rights through RefreshMenuRights.
 * A module ties a menu name to a grantable right, and addModules makes one per given name. The
 * tests show that the two paths decide differently. At start an item is hidden when one of its
 * modules lacks the right, and a module whose name differs only in letter case does not hide the
 * item. After a change, one granted module is enough to show an item, and letter case is ignored.
 * Start switches and account options override both paths.
 */
#include "mainwindowfixture.h"

#include "app/menupruning.h"

#include <QtWidgets/QMenu>

using apptest::MainWindowFixture;

namespace {

class MenuPruningTest : public MainWindowFixture
{
protected:
    void SetUp() override
    {
        MainWindowFixture::SetUp();
        addUser(QStringLiteral("U01"), QStringLiteral("u01"), QStringLiteral("O'Neil"));
        addUser(QStringLiteral("U02"), QStringLiteral("u02"), QStringLiteral("李四"));
    }
    // One module per menu item, named after it.
    void addModules(const QStringList &menuNames)
    {
        for (const QString &m : menuNames)
            addModule(QStringLiteral("M_") + m, QStringLiteral("frm") + m, m, m);
    }
    void logInU01() { logIn(QStringLiteral("U01"), QStringLiteral("u01"), QStringLiteral("O'Neil")); }
    void logInU02() { logIn(QStringLiteral("U02"), QStringLiteral("u02"), QStringLiteral("李四")); }
    // Starts the main window for the operator logged in (the start walk).
    void start() { main().show(); }
    // The change of operator: the rights of whoever is logged in now.
    void changeOperator() { RefreshMenuRights(main()); }
};

// Registering all ten without rights leaves the menus NKQ and N1 with no leaf showing.
const QStringList AttendanceLeaves = {"N73", "N74", "N201", "N75", "N76", "N203", "N77", "N78", "N348", "N349"};

TEST_P(MenuPruningTest, WithoutRightsOnlyUnregisteredItemsShowByEitherWalk)
{
    // NJHORder and a separator are registered too; items without a module stay visible.
    addModules(AttendanceLeaves + QStringList{"NJHORder", "NJHReport_Sep1"});
    logInU01();
    for (bool afterChange : {false, true}) {
        SCOPED_TRACE(afterChange ? "after a change of operator" : "at start");
        if (afterChange)
            changeOperator();
        else
            start();
        for (const MenuItemDef &s : mainMenuDefs()) {
            SCOPED_TRACE(s.name.toStdString());
            if (s.kind == MenuItemDef::Separator)
                EXPECT_FALSE(visible(s.name));
            else if (s.kind != MenuItemDef::Menu)
                EXPECT_EQ(visible(s.name), s.name == QLatin1String("NJHORder") ? false : !AttendanceLeaves.contains(s.name));
        }
        // A menu without any leaf left goes as a whole; the retail menus and
        // the office menu stay as the account options put them.
        for (const char *hidden : {"NKQ", "N1", "NQT", "NReportQT", "NFZOA"})
            EXPECT_FALSE(visible(QString::fromLatin1(hidden))) << hidden;
        for (const char *shown : {"NJB", "N205", "NJH", "NJHReport", "NWindow"})
            EXPECT_TRUE(visible(QString::fromLatin1(shown))) << shown;
        EXPECT_TRUE(visible(QStringLiteral("NJBCompany"))); // hidden by the design, permitted
    }

    // An administrator after the change gets the design back.
    logInAdministrator();
    changeOperator();
    for (const MenuItemDef &s : mainMenuDefs()) {
        if (QStringList{"NQT", "NReportQT", "NFZOA"}.contains(s.name))
            continue;
        EXPECT_EQ(visible(s.name), s.visible) << s.name.toStdString();
    }
    EXPECT_FALSE(visible(QStringLiteral("NQT")));
    EXPECT_FALSE(visible(QStringLiteral("NFZOA")));
}

TEST_P(MenuPruningTest, TheTwoWalksKeepTheirOwnRules)
{
    // NJHORder: two modules, the access right on one of them. NXSOrder: a
    // module whose name differs in letter case only, no right.
    addModule(QStringLiteral("M01"), QStringLiteral("frmBuyOrder"), QStringLiteral("采购订单"), QStringLiteral("NJHORder"));
    addModule(QStringLiteral("M02"), QStringLiteral("frmBuyOrderCopy"), QStringLiteral("采购订单二"), QStringLiteral("NJHORder"));
    // Registered under a lower-case name, so the start path leaves NXSOrder showing while the
    // change path hides it.
    addModule(QStringLiteral("M03"), QStringLiteral("frmSaleOrder"), QStringLiteral("销售订单"), QStringLiteral("nxsorder"));
    grant(QStringLiteral("U01"), QStringLiteral("M01"), QStringLiteral("001"));
    logInU01();
    start();
    EXPECT_FALSE(visible(QStringLiteral("NJHORder")));
    EXPECT_TRUE(visible(QStringLiteral("NXSOrder")));
    changeOperator();
    EXPECT_TRUE(visible(QStringLiteral("NJHORder")));
    EXPECT_FALSE(visible(QStringLiteral("NXSOrder")));
}

TEST_P(MenuPruningTest, StartSwitchesHoldAndPermittedItemsComeBackAfterAChange)
{
    addModules({"N57", "N227"});
    grant(QStringLiteral("U01"), QStringLiteral("M_N57"), QStringLiteral("001"));
    grant(QStringLiteral("U01"), QStringLiteral("M_N227"), QStringLiteral("001"));
    for (bool noSCMove : {false, true}) {
        SCOPED_TRACE(noSCMove ? "NoSCMove" : "process hand-over in use");
        shared().exec(QStringLiteral("UPDATE SCMrpSys SET NoSCMove = :f"), {{QStringLiteral("f"), noSCMove ? 1 : 0}});
        // Closing and starting again makes start re-read NoSCMove for each switch value.
        closeMainWindow();
        logInU02(); // no right on either
        start();
        EXPECT_FALSE(visible(QStringLiteral("N57")));
        EXPECT_FALSE(visible(QStringLiteral("N227")));
        logInU01();
        changeOperator();
        // With NoSCMove set the items stay hidden even for a granted operator or the
        // administrator, so the switch outranks rights.
        EXPECT_EQ(visible(QStringLiteral("N57")), !noSCMove);
        EXPECT_EQ(visible(QStringLiteral("N227")), !noSCMove);
        logInAdministrator();
        changeOperator();
        EXPECT_EQ(visible(QStringLiteral("N57")), !noSCMove);
        EXPECT_EQ(visible(QStringLiteral("N227")), !noSCMove);
        EXPECT_FALSE(visible(QStringLiteral("NQT")));
    }
}

TEST_P(MenuPruningTest, ItemsAddedLaterArePrunedByTheRuleInForce)
{
    addModule(QStringLiteral("R1"), QStringLiteral("frmText"), QStringLiteral("报表一"), QStringLiteral("CustomReport1"));
    addModule(QStringLiteral("R2"), QStringLiteral("frmText1"), QStringLiteral("报表二"), QStringLiteral("CustomReport2"));
    grant(QStringLiteral("U01"), QStringLiteral("R2"), QStringLiteral("001"));
    // The hook adds CustomReport1 during start; it has no right, so the start pruning hides it.
    main().seams.LoadCustomReports = [](TfrmMain &m) {
        m.mainMenu->addItem(QStringLiteral("N324"), QStringLiteral("CustomReport1"), QStringLiteral("报表一"), [] {});
    };
    logInU01();
    start();
    EXPECT_FALSE(visible(QStringLiteral("CustomReport1")));
    int clicks = 0;
    // An item added after start is pruned by the rule in force, and R2 is granted, so it shows and
    // runs by a lower-case name.
    ASSERT_NE(main().mainMenu->addItem(QStringLiteral("N324"), QStringLiteral("CustomReport2"), QStringLiteral("报表二"),
                                       [&] { ++clicks; }),
              nullptr);
    EXPECT_TRUE(visible(QStringLiteral("CustomReport2")));
    EXPECT_TRUE(RunMainMenuItem(main(), QStringLiteral("customreport2")));
    EXPECT_EQ(clicks, 1);
    // An unknown parent menu makes addItem return nullptr.
    EXPECT_EQ(main().mainMenu->addItem(QStringLiteral("NoSuchMenu"), QStringLiteral("X"), QStringLiteral("X"), [] {}),
              nullptr);

    logInAdministrator();
    changeOperator();
    EXPECT_TRUE(visible(QStringLiteral("CustomReport1")));
    EXPECT_TRUE(visible(QStringLiteral("CustomReport2")));
}

TEST_P(MenuPruningTest, PruningRunsAFixedNumberOfQueries)
{
    QStringList names;
    for (const MenuItemDef &s : mainMenuDefs())
        if (s.kind == MenuItemDef::Item)
            names << s.name;
    // Two hundred modules, so names[200] has none and stays visible.
    addModules(names.mid(0, 200));
    logInU01();
    main();

    quint64 before = shared().statementCount();
    main().mainMenu->pruneAtStart(ForbiddenMenuNames(shared(), QStringLiteral("U01")));
    // The forbidden names come from one statement, and pruning with that list issues no further
    // statements.
    EXPECT_EQ(shared().statementCount() - before, 1u);
    EXPECT_FALSE(visible(names[0]));

    // The administrator check and the two rights queries, whatever the menu holds.
    before = shared().statementCount();
    changeOperator();
    // Three statements however many modules exist, as listed in the comment above.
    EXPECT_EQ(shared().statementCount() - before, 3u);
    EXPECT_FALSE(visible(names[0]));
    EXPECT_TRUE(visible(names[200]));
}

JY_BOTH_ENGINES(MenuPruningTest);

} // namespace
