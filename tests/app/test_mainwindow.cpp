/*
 * Drives the main window through login-dependent behaviour: status panels, menu visibility, the
 * exit question and recovery of the shared connection. Before each test the fixture writes a
 * server config with server name ".", names the account set and seeds two upgrade rows. It also
 * replaces the menu-hiding hook, so a test sees which names the window asked to hide while the
 * actions keep their design visibility. Each test sets login state first and then shows the
 * window, and every assertion about panels, flags and menus follows show(). The cases are
 * parameterised over the database engine, and engine() picks the branch in the reconnect test.
 */
#include "appfixture.h"

#include "app/frmmain.h"
#include "app/reconnect.h"
#include "app/serversettings.h"

#include <QtCore/QDir>
#include <QtCore/QTimer>
#include <QtGui/QAction>
#include <QtWidgets/QApplication>

using apptest::AppTest;

namespace {

class MainWindowTest : public AppTest
{
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        LoginContext &ctx = loginContext();
        ctx.ConfigFile = serverconfig::configFile();
        // The "." written as server name here is what the first status panel and ctx.ServerName
        // are expected to report after show.
        serverconfig::write(ctx.ConfigFile, {QStringLiteral("."), QStringLiteral("sa"), QString()});
        ctx.AccountName = QStringLiteral("演示帐套");
        // Only the second row carries 1.05, and that is the version the fourth status panel is
        // expected to show.
        shared().exec(QStringLiteral("INSERT INTO XTUpgrade (UpgradeID, CurrVersion) VALUES (1, 1), (2, 1.05)"));
        // The hook only records the names and sets pruned; it hides nothing, so visibleItem still
        // reads the design and account-option visibility.
        main.seams.HideMenuItems = [this](TfrmMain &, const QStringList &names) { hidden = names; pruned = true; };
    }
    bool visibleItem(const char *name)
    {
        // Precondition: the named action must exist among the window's children, because the
        // findChild result is dereferenced without a null check.
        return main.findChild<QAction *>(QString::fromLatin1(name))->isVisible();
    }

    TfrmMain main;
    QStringList hidden;
    bool pruned = false;
};

TEST_P(MainWindowTest, StatusPanelsAndAccountSwitches)
{
    logInAdministrator();
    // Set before show so the office menu NFZOA is expected visible; the operator test leaves it
    // unset and expects NFZOA hidden.
    loginContext().USeOA = true;
    // These switches are expected to be read into the context on show: NoSCMove and OverTakeQty
    // come out true, while PGCreateHB, never set here, stays false.
    shared().exec(QStringLiteral("UPDATE SCMrpSys SET NoSCMove = 1, OverTakeQty = 1"));
    main.show();
    EXPECT_EQ(main.statusText(0), QStringLiteral("服务器名：."));
    EXPECT_EQ(main.statusText(1), QStringLiteral("帐套名：演示帐套"));
    EXPECT_EQ(main.statusText(2), QStringLiteral("当前用户：系统管理员"));
    EXPECT_EQ(main.statusText(3), QStringLiteral("版本：卓程版 V1.05"));
    EXPECT_EQ(loginContext().ServerName, QStringLiteral("."));
    EXPECT_TRUE(loginContext().NoSCMove);
    EXPECT_TRUE(loginContext().OverTakeQty);
    EXPECT_FALSE(loginContext().PGCreateHB);
    EXPECT_TRUE(visibleItem("NFZOA"));
    EXPECT_FALSE(visibleItem("NQT"));
    EXPECT_FALSE(visibleItem("NReportQT"));
    EXPECT_FALSE(visibleItem("N57"));
    EXPECT_FALSE(visibleItem("N227"));
    // Timer1 is expected running for the administrator but not for the operator without rights in
    // the next test.
    EXPECT_TRUE(main.Timer1->isActive());
    EXPECT_FALSE(pruned); // administrators keep every item
    EXPECT_EQ(main.windowTitle(), QStringLiteral("钧岳工厂生产管理软件"));
    EXPECT_TRUE(logLines().isEmpty()); // the main window writes no module lines

    // The screenshot is taken only when the variable is set and non-empty; processEvents lets the
    // resize lay out before grab.
    if (const QByteArray dir = qgetenv("JY_SCREENSHOT_DIR"); !dir.isEmpty()) {
        main.resize(1024, 640);
        QCoreApplication::processEvents();
        main.grab().save(QDir(QString::fromLocal8Bit(dir)).filePath(QStringLiteral("main-window.png")));
    }
}

TEST_P(MainWindowTest, AnOperatorWithoutRightsGetsTheMenusPruned)
{
    addUser(QStringLiteral("U01"), QStringLiteral("u01"), QStringLiteral("O'Neil"));
    addModule(QStringLiteral("M01"), QStringLiteral("frmBuyOrder"), QStringLiteral("采购订单"), QStringLiteral("NJHOrder"));
    addModule(QStringLiteral("M02"), QStringLiteral("frmSaleOrder"), QStringLiteral("销售订单"), QStringLiteral("NXSOrder"));
    // U01 holds a right on M01 only, so NXSOrder of M02 is the single name handed to the hiding
    // hook and NJHOrder is kept.
    grant(QStringLiteral("U01"), QStringLiteral("M01"), QStringLiteral("001"));
    logIn(QStringLiteral("U01"), QStringLiteral("u01"), QStringLiteral("O'Neil"));
    main.show();
    EXPECT_TRUE(pruned);
    EXPECT_EQ(hidden, QStringList{QStringLiteral("NXSOrder")});
    EXPECT_FALSE(visibleItem("NFZOA"));
    EXPECT_TRUE(visibleItem("N57"));
    EXPECT_FALSE(main.Timer1->isActive());
    EXPECT_EQ(main.statusText(2), QStringLiteral("当前用户：O'Neil"));
}

TEST_P(MainWindowTest, TheExitQuestionDecides)
{
    logInAdministrator();
    bool exited = false;
    QObject::connect(&main, &TfrmMain::exitConfirmed, [&] { exited = true; });
    main.show();

    // The answer is scripted before close() because the question is asked inside close. No keeps
    // the window open with no log line and no exitConfirmed; Yes closes it, logs one line and
    // emits the signal.
    messages.answerNo();
    EXPECT_FALSE(main.close());
    EXPECT_TRUE(main.isVisible());
    ASSERT_EQ(messages.shown().size(), 1);
    EXPECT_EQ(messages.shown()[0].caption, QStringLiteral("提示"));
    EXPECT_EQ(messages.shown()[0].text, QStringLiteral("确实要退出系统吗？"));
    EXPECT_EQ(messages.shown()[0].icon, MessageIcon::Information);
    EXPECT_EQ(messages.shown()[0].buttons, MessageButtons::YesNo);
    EXPECT_TRUE(logLines().isEmpty());
    EXPECT_FALSE(exited);

    messages.answerYes();
    EXPECT_TRUE(main.close());
    EXPECT_FALSE(main.isVisible());
    EXPECT_EQ(logLines(), QStringList{QStringLiteral("退出系统")});
    EXPECT_TRUE(exited);
}

TEST_P(MainWindowTest, ReconnectOnlyWhenTheConnectionIsLost)
{
    LoginContext &ctx = loginContext();
    ctx.DBName = scratch().name();
    // Sound: nothing changes, and the failure itself is told.
    const quint64 before = shared().statementCount();
    // A zero count would make the growth check below meaningless.
    ASSERT_GT(before, 0u);
    EXPECT_EQ(ReconnectSharedConnection(dm(), ctx), ReconnectResult::Sound);
    EXPECT_GT(shared().statementCount(), before); // the same connection, probed once
    // With a sound connection the handler returns true and shows the exception text unchanged.
    EXPECT_TRUE(HandleUncaughtException(QStringLiteral("出错了")));
    EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("出错了")});

    // Lost, and the database is still there: opened again, silently.
    messages.clear();
    // The connection is lost in a different way for each engine. On Postgres an admin connection
    // ends every backend of the scratch database. On the embedded engine the named account set
    // file is created first so it exists, and then the shared connection is closed.
    if (engine() == Engine::Postgres) {
        Database admin;
        admin.open(testsupport::postgresAdminSettings());
        admin.exec(QStringLiteral("SELECT pg_terminate_backend(pid) FROM pg_stat_activity WHERE datname = :d"),
                   {{QStringLiteral("d"), scratch().name()}});
    } else {
        // The embedded account set lives in the data folder under its name.
        ctx.DBName = QStringLiteral("jyacct");
        ConnectionSettings s = connectionSettingsFor(QStringLiteral("."), {}, {}, ctx.DBName);
        s.createIfMissing = true;
        Database file;
        file.open(s);
        shared().close();
    }
    // The database still exists, so reconnecting succeeds without any message.
    EXPECT_EQ(ReconnectSharedConnection(dm(), ctx), ReconnectResult::Reconnected);
    EXPECT_TRUE(shared().isOpen());
    EXPECT_TRUE(messages.texts().isEmpty());

    // Gone: the program ends with the message.
    shared().close();
    // After closing the connection and naming an account set that the test never creates, the
    // handler returns false and shows the fixed exit text as an Error.
    ctx.DBName = QStringLiteral("GoneAccount");
    EXPECT_FALSE(HandleUncaughtException(QStringLiteral("连接中断")));
    ASSERT_EQ(messages.shown().size(), 1);
    EXPECT_EQ(messages.shown()[0].text, QStringLiteral("无法连接到服务器！ 系统将退出。"));
    EXPECT_EQ(messages.shown()[0].caption, QStringLiteral("提示"));
    EXPECT_EQ(messages.shown()[0].icon, MessageIcon::Error);
}

TEST_P(MainWindowTest, AGuardedActionHandsItsFailureToTheHandler)
{
    loginContext().DBName = scratch().name();
    // runGuarded returns true even though the statement fails. The failure reaches the handler,
    // which shows it captioned 错误！, and the connection is still open afterwards.
    EXPECT_TRUE(runGuarded([&] { shared().exec(QStringLiteral("SELECT * FROM NoSuchTable")); }));
    ASSERT_EQ(messages.shown().size(), 1);
    EXPECT_EQ(messages.shown()[0].caption, QStringLiteral("错误！"));
    EXPECT_TRUE(shared().isOpen());
}

JY_BOTH_ENGINES(MainWindowTest);

} // namespace
