/*
 * Checks the start-up path. FakeProgram drives Program::run, and its factory overrides log into
 * g_steps the order in which the main window, data module and TfrmOARec are made, with the display
 * name seen then. FakeMain decides what IniMain returns or throws, and execLoop stands in for the
 * event loop. IniMainTest runs the real TfrmMain::IniMain with its seams replaced by lambdas that
 * log each call and return loginFlag and upgradeResult. splashWaitMs is 0 there.
 */
#include "appfixture.h"

#include "app/frmmain.h"
#include "app/frmoarec.h"
#include "app/frmsplash.h"
#include "app/program.h"
#include "app/serversettings.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QTimer>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>

using apptest::AppTest;

namespace {

// Global so the window made inside Program::run and the test body share one log; each test clears
// it first.
QStringList g_steps;

class FakeMain : public TfrmMain
{
public:
    // A negative result makes IniMain throw DbError; 1 makes it return true, any other value
    // false.
    explicit FakeMain(int result) : m_result(result) {}
    bool IniMain() override
    {
        // The display name differs from the one seen when the window was made, showing run changes
        // it between those two steps.
        g_steps << QStringLiteral("IniMain:") + QGuiApplication::applicationDisplayName();
        if (m_result < 0)
            throw DbError(ErrorClass::Other, QStringLiteral("升级文件无法读取"));
        return m_result == 1;
    }
    void IniForm() override { g_steps << QStringLiteral("IniForm"); }

private:
    int m_result;
};

class FakeProgram : public Program
{
public:
    explicit FakeProgram(int iniMainResult) : m_result(iniMainResult) {}
    FakeMain *main = nullptr;

protected:
    std::unique_ptr<TfrmMain> createMainWindow() override
    {
        g_steps << QStringLiteral("TfrmMain:") + QGuiApplication::applicationDisplayName();
        auto w = std::make_unique<FakeMain>(m_result);
        // A plain pointer to the window handed over, so execLoop can ask whether it is shown.
        main = w.get();
        return w;
    }
    std::unique_ptr<TDMFM> createDataModule() override
    {
        g_steps << QStringLiteral("TDMFM");
        return Program::createDataModule();
    }
    TfrmOARec *createOARec() override
    {
        g_steps << QStringLiteral("TfrmOARec");
        return Program::createOARec();
    }
    // Returns 7 instead of running a loop, so a test sees run pass the loop's result on; it also
    // checks no TfrmOARec window is visible yet.
    int execLoop(QApplication &) override
    {
        g_steps << (main->isVisible() ? QStringLiteral("exec, main shown") : QStringLiteral("exec, main hidden"));
        EXPECT_FALSE(FindOARecVisible());
        return 7;
    }

private:
    static bool FindOARecVisible()
    {
        // Found by objectName among top-level widgets only.
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w->objectName() == QLatin1String("frmOARec") && w->isVisible())
                return true;
        return false;
    }
    int m_result;
};

TEST(StartOrder, FalseEndsBeforeTheMainWindowShows)
{
    g_steps.clear();
    FakeProgram program(0);
    // False from IniMain ends run with 0 right after it: no IniForm, no loop.
    EXPECT_EQ(program.run(*qApp), 0);
    EXPECT_EQ(g_steps, (QStringList{QStringLiteral("TfrmMain:澜拓工厂管理软件"), QStringLiteral("TDMFM"),
                                    QStringLiteral("TfrmOARec"), QStringLiteral("IniMain:钧岳工厂生产管理软件")}));
}

TEST(StartOrder, AFailingStartUpIsShownAndEndsTheProgram)
{
    testsupport::ScriptedMessages messages;
    g_steps.clear();
    FakeProgram program(-1);
    // The DbError's own text is shown and run returns 1.
    EXPECT_EQ(program.run(*qApp), 1);
    EXPECT_EQ(g_steps.size(), 4); // no window shown, no loop
    EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("升级文件无法读取")});
}

TEST(StartOrder, TrueShowsTheMainWindowAndRunsTheLoop)
{
    g_steps.clear();
    FakeProgram program(1);
    // Only true goes on to IniForm, shows the main window and returns the loop's result.
    EXPECT_EQ(program.run(*qApp), 7);
    EXPECT_EQ(g_steps, (QStringList{QStringLiteral("TfrmMain:澜拓工厂管理软件"), QStringLiteral("TDMFM"),
                                    QStringLiteral("TfrmOARec"), QStringLiteral("IniMain:钧岳工厂生产管理软件"),
                                    QStringLiteral("IniForm"), QStringLiteral("exec, main shown")}));
}

TEST(Splash, ShowsItsMessageAndClock)
{
    ProgramTitle = QStringLiteral("钧岳工厂生产管理软件");
    TfrmMain main; // holds the pictures
    TfrmSplash splash;
    splash.show();
    EXPECT_EQ(splash.lblMsg->text(), QStringLiteral("正在与服务器建立连接，请稍候..................."));
    EXPECT_FALSE(splash.Image1->pixmap().isNull());
    // The clock label stays hidden until the timer fires; invoking the timeout slot fills it
    // without waiting.
    EXPECT_FALSE(splash.lblTime->isVisible());
    QMetaObject::invokeMethod(splash.Timer1, "timeout");
    EXPECT_TRUE(splash.lblTime->text().startsWith(QStringLiteral("当前时间：")));
    EXPECT_EQ(splash.lblTime->text().size(), QStringLiteral("当前时间：").size() + 19);
}

class IniMainTest : public AppTest
{
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        main = std::make_unique<TfrmMain>();
        main->splashWaitMs = 0;
        main->seams.CreateDemoAccount = [this] {
            steps << QStringLiteral("CreateDemoAccount");
            // The seam may only be called once Register is open.
            EXPECT_TRUE(dm().Register.isOpen());
        };
        main->seams.ShowUseAccount = [this](TfrmMain &, int page) {
            steps << QStringLiteral("ShowUseAccount(%1)").arg(page);
            return loginFlag;
        };
        main->seams.UpdateOldAccount = [this] {
            steps << QStringLiteral("UpdateOldAccount");
            return upgradeResult;
        };
    }
    void TearDown() override
    {
        main.reset();
        AppTest::TearDown();
    }
    void writeServer(const QString &server, const QString &user = {}, const QString &password = {})
    {
        serverconfig::write(serverconfig::configFile(), {server, user, password});
    }

    std::unique_ptr<TfrmMain> main;
    QStringList steps;
    int loginFlag = 1;
    int upgradeResult = 1;
};

TEST_P(IniMainTest, AReachableServerGoesOnToTheStartDialog)
{
    apptest::ScratchRegister scratchRegister(engine());
    const apptest::ServerLogin l = apptest::serverLoginFor(engine());
    if (engine() == Engine::Postgres)
        writeServer(l.server, l.user, l.password); // the embedded engine runs without a settings file
    // With a reachable server the seams run in this order, the start dialog opening on page 1. The
    // login context's config file is ConfigServer.ini in the install folder, and nothing is opened
    // in the shell.
    EXPECT_TRUE(main->IniMain());
    EXPECT_EQ(steps, (QStringList{QStringLiteral("CreateDemoAccount"), QStringLiteral("ShowUseAccount(1)"),
                                  QStringLiteral("UpdateOldAccount")}));
    EXPECT_EQ(loginContext().ConfigFile, QDir(paths::installFolder()).filePath(QStringLiteral("ConfigServer.ini")));
    EXPECT_TRUE(messages.texts().isEmpty());
    EXPECT_TRUE(shell.opened.isEmpty());

    struct Case
    {
        int loginFlag;
        int upgrade;
        const char *message;
    };
    // A login flag of 0 skips the upgrade step, upgrade results 0 and 2 each show their message,
    // and every case returns false.
    const Case cases[] = {{0, 1, nullptr},
                          {1, 0, "系统升级失败，请重新登陆！"},
                          {1, 2, "系统升级完毕,系统将退出，请重新登陆！"}};
    for (const Case &c : cases) {
        messages.clear();
        steps.clear();
        loginFlag = c.loginFlag;
        upgradeResult = c.upgrade;
        EXPECT_FALSE(main->IniMain());
        EXPECT_EQ(steps.contains(QStringLiteral("UpdateOldAccount")), c.loginFlag == 1);
        EXPECT_EQ(messages.texts(), c.message ? QStringList{QString::fromUtf8(c.message)} : QStringList{});
    }
}

TEST_P(IniMainTest, AnUnreachableServerOffersTheDownload)
{
    // Nothing listens on port 1 of the loopback address here, so the connection fails. The readme
    // is created empty only so it exists to be opened.
    writeServer(QStringLiteral("127.0.0.1:1"), QStringLiteral("sa"), QStringLiteral("secret"));
    const QString readMe = QDir(paths::installFolder()).filePath(QStringLiteral("vornikread/vornikreadme.html"));
    QDir().mkpath(QFileInfo(readMe).path());
    QFile(readMe).open(QIODevice::WriteOnly);

    messages.answerYes();
    // Yes opens the readme and the download address and ends with false before any seam runs.
    EXPECT_FALSE(main->IniMain());
    EXPECT_TRUE(steps.isEmpty()); // no dialog at all
    EXPECT_EQ(shell.opened, (QStringList{readMe, TfrmMain::downloadAddress()}));
    ASSERT_EQ(messages.shown().size(), 1);
    const MessageRequest &q = messages.shown().first();
    EXPECT_EQ(q.caption, QStringLiteral("提示"));
    EXPECT_EQ(q.icon, MessageIcon::Question);
    EXPECT_EQ(q.buttons, MessageButtons::YesNo);
    EXPECT_TRUE(q.text.startsWith(QStringLiteral("与服务器建立连接失败，是否需要下载Sql Server数据库...........\n\r       \n\r 1、")));
    EXPECT_TRUE(q.text.endsWith(QStringLiteral("\n\r 3、下载并安装完MSDE后请重启计算机再次登陆本系统。")));
    EXPECT_TRUE(TfrmMain::downloadAddress().endsWith(QStringLiteral("/UploadFile/MSDE.rar")));

    // No: the start dialog opens on its server page.
    messages.clear();
    shell.opened.clear();
    messages.answerNo();
    // No opens only the readme, then the start dialog on its server page 0; with both seam results
    // at 1 IniMain returns true.
    EXPECT_TRUE(main->IniMain());
    EXPECT_EQ(steps, (QStringList{QStringLiteral("ShowUseAccount(0)"), QStringLiteral("UpdateOldAccount")}));
    EXPECT_EQ(shell.opened, QStringList{readMe});
}

TEST_P(IniMainTest, WithoutTheStartDialogTheProgramEndsQuietly)
{
    apptest::ScratchRegister scratchRegister(engine());
    const apptest::ServerLogin l = apptest::serverLoginFor(engine());
    if (engine() == Engine::Postgres)
        writeServer(l.server, l.user, l.password);
    // The logging seams give way to the defaults; IniMain then returns false, keeps Register open
    // and shows nothing.
    main->seams = TfrmMain::defaultSeams();
    main->splashWaitMs = 0;
    EXPECT_FALSE(main->IniMain());
    EXPECT_TRUE(dm().Register.isOpen());
    EXPECT_TRUE(messages.texts().isEmpty());
}

JY_BOTH_ENGINES(IniMainTest);

} // namespace
