/*
 * Checks TfrmUseAccount, whose pages are server (0), account list (1) and login (2). It also
 * checks the main window's change of set or operator and a first start from nothing.
 * StartDialogTest adds helpers: addRow writes register rows directly, listed reads model column 1,
 * and current reads the dataset's current record. choose selects a set by DBName and presses next,
 * logInWith fills the login page, and pressHidden feeds FormKeyDown. whenShown hands a modal
 * dialog to a lambda when it opens, so tests can script it.
 */
#include "accountsetfixture.h"

#include "app/accountregister.h"
#include "app/frmmain.h"
#include "app/frmopertorlogin.h"
#include "app/frmuseaccount.h"
#include "app/inifile.h"
#include "app/startseams.h"
#include "platform/dataset.h"
#include "platform/datasetmodel.h"

#include <QtGui/QKeyEvent>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTableView>

using apptest::AccountSetTest;
using apptest::whenShown;

namespace {

class StartDialogTest : public AccountSetTest
{
protected:
    // Defaults 19 and 0 make a row the list shows; other values test the filter. The DBName need
    // not exist as a database.
    void addRow(int no, const QString &name, const QString &db, int versionFlag = 19, int hidden = 0)
    {
        reg().db().exec(QStringLiteral("INSERT INTO AccountInfo (AccountNo, AccountName, DBName, VersionFlag, HideFlag) "
                                       "VALUES (:no, :name, :db, :v, :h)"),
                        {{QStringLiteral("no"), no},
                         {QStringLiteral("name"), name},
                         {QStringLiteral("db"), db},
                         {QStringLiteral("v"), versionFlag},
                         {QStringLiteral("h"), hidden}});
    }
    QStringList listed(TfrmUseAccount &dialog)
    {
        QStringList out;
        for (int r = 0; r < dialog.accountModel->rowCount(); ++r)
            out << dialog.accountModel->index(r, 1).data().toString();
        return out;
    }
    QString current(TfrmUseAccount &dialog) { return dialog.dtsAccount->field(QStringLiteral("AccountName")).asString(); }
    // A failing ASSERT here only returns from this helper; the calling test goes on.
    void choose(TfrmUseAccount &dialog, const QString &db)
    {
        ASSERT_TRUE(dialog.dtsAccount->locate(QStringLiteral("DBName"), {db}));
        dialog.suibtNextClick();
    }
    void logInWith(TfrmUseAccount &dialog, const QString &name, const QString &password)
    {
        dialog.suicmbName->setCurrentText(name);
        dialog.suidbPassWord->setText(password);
        dialog.suibtLoginClick();
    }
    // FormKeyDown is called directly and its result says whether the key was taken; Ctrl, Shift
    // and Alt are all held unless mods says otherwise.
    static bool pressHidden(TfrmUseAccount &dialog, Qt::Key key,
                            Qt::KeyboardModifiers mods = Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier)
    {
        QKeyEvent e(QEvent::KeyPress, key, mods);
        return dialog.FormKeyDown(&e);
    }
};

TEST_P(StartDialogTest, ListsTheVisibleSetsOfTheEdition)
{
    addRow(4, QStringLiteral("丁"), QStringLiteral("d_set"));
    addRow(1, QStringLiteral("甲"), QStringLiteral("a_set"));
    addRow(2, QStringLiteral("乙"), QStringLiteral("b_set"), 19, 1);
    addRow(3, QStringLiteral("丙"), QStringLiteral("c_set"), 18);
    WriteIniString(serverconfig::configFile(), serverconfig::section(), serverconfig::keyDBName(), QStringLiteral("d_set"));

    TfrmUseAccount dialog;
    dialog.setActivePage(1);
    dialog.show();
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("系统配置"));
    // The hidden row and the version-18 row are left out. The rest appear as 甲 then 丁, not in
    // insertion order, with the settings file's DBName choosing the current row.
    EXPECT_EQ(listed(dialog), (QStringList{QStringLiteral("甲"), QStringLiteral("丁")}));
    EXPECT_EQ(current(dialog), QStringLiteral("丁")); // the set chosen last
    EXPECT_EQ(dialog.dbgAccount->currentIndex().row(), 1);
    const char *const captions[] = {"序号", "帐套名称", "数据库名称", "Pos帐套"};
    for (int c = 0; c < 4; ++c)
        EXPECT_EQ(dialog.accountModel->headerData(c, Qt::Horizontal).toString(), QString::fromUtf8(captions[c]));
    // Column 3 has its caption in the model but is hidden in the grid.
    EXPECT_TRUE(dialog.dbgAccount->isColumnHidden(3));

    WriteIniString(serverconfig::configFile(), serverconfig::section(), serverconfig::keyDBName(), QStringLiteral("none"));
    // A DBName that no listed row has leaves the first row current.
    dialog.IniForm();
    EXPECT_EQ(current(dialog), QStringLiteral("甲"));

    // An empty list: "下一步" does nothing.
    reg().db().exec(QStringLiteral("DELETE FROM AccountInfo"));
    dialog.IniForm();
    EXPECT_TRUE(listed(dialog).isEmpty());
    dialog.suibtNextClick();
    EXPECT_EQ(dialog.activePage(), 1);
    EXPECT_EQ(dialog.SelectAccountFlag, 0);
    EXPECT_TRUE(messages.texts().isEmpty());
}

TEST_P(StartDialogTest, HiddenKeysHideAndShowSets)
{
    addRow(1, QStringLiteral("甲"), QStringLiteral("a_set"));
    addRow(2, QStringLiteral("乙"), QStringLiteral("b_set"));
    addRow(3, QStringLiteral("丙"), QStringLiteral("c_set"));
    TfrmUseAccount dialog;
    dialog.setActivePage(1);
    dialog.show();
    dialog.dtsAccount->locate(QStringLiteral("DBName"), {QStringLiteral("b_set")});

    // Other modifiers, or not all three: no hidden key.
    EXPECT_FALSE(pressHidden(dialog, Qt::Key_Y, Qt::ControlModifier | Qt::ShiftModifier));
    // Exactly Ctrl, Shift and Alt are needed: two of them, or all three plus Meta, leave the key
    // untaken and ask nothing.
    EXPECT_FALSE(pressHidden(dialog, Qt::Key_Y, Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier | Qt::MetaModifier));
    EXPECT_TRUE(messages.texts().isEmpty());

    EXPECT_TRUE(pressHidden(dialog, Qt::Key_Y)); // answered No
    EXPECT_EQ(listed(dialog).size(), 3);
    messages.answerYes();
    // Ctrl+Shift+Alt+Y asks to hide the current set; Yes hides it and reloads the list. Either
    // answer takes the key.
    EXPECT_TRUE(pressHidden(dialog, Qt::Key_Y));
    // The visible sets stay listed.
    EXPECT_EQ(listed(dialog), (QStringList{QStringLiteral("甲"), QStringLiteral("丙")}));
    ASSERT_EQ(messages.shown().size(), 2);
    for (const MessageRequest &q : messages.shown()) {
        EXPECT_EQ(q.text, QStringLiteral("您真的要设置〖乙〗为隐藏状态吗？"));
        EXPECT_EQ(q.caption, QStringLiteral("提示"));
        EXPECT_EQ(q.icon, MessageIcon::None);
        EXPECT_EQ(q.buttons, MessageButtons::YesNo);
    }

    messages.clear();
    EXPECT_TRUE(pressHidden(dialog, Qt::Key_X)); // No
    EXPECT_EQ(listed(dialog).size(), 2);
    messages.answerYes();
    // Ctrl+Shift+Alt+X asks to show every set; Yes lists the hidden one again.
    EXPECT_TRUE(pressHidden(dialog, Qt::Key_X));
    EXPECT_EQ(listed(dialog).size(), 3);
    EXPECT_EQ(messages.texts(), (QStringList(2, QStringLiteral("您真的要设置所有帐套为可见状态吗？"))));
}

TEST_P(StartDialogTest, ChoosingASetConnectsItAndGivesItAnOrganisationCode)
{
    const QString plain = uniqueDb("Plain");
    const QString coded = uniqueDb("Coded");
    const QString noted = uniqueDb("Noted");
    makeSet(QStringLiteral("无代码"), plain);
    makeSet(QStringLiteral("有代码"), coded);
    makeSet(QStringLiteral("已登记"), noted);
    // The three sets cover the sources of an organisation code: none at all, a JBOrgan row with
    // 1234, and a code already in the register row (1500).
    connectTo(coded)->exec(QStringLiteral("INSERT INTO JBOrgan (OrganNO, OrganCode, OrganName) VALUES ('001', '1234', '钧岳')"));
    accountregister::setOrgDptNo(reg(), accountregister::byDBName(reg(), noted)->AccountNo, QStringLiteral("1500"));
    reg().db().exec(QStringLiteral("UPDATE AccountInfo SET CPriceX = 1.5, MinusStorage = 1, UseOA = 1 WHERE DBName = :d"),
                    {{QStringLiteral("d"), plain}});

    TfrmUseAccount dialog;
    dialog.setActivePage(1);
    dialog.show();
    // Choosing moves to page 2 and points the shared connection at the set. It copies the register
    // row's CPriceX, MinusStorage and UseOA into the login context and saves the DBName in the
    // settings file.
    choose(dialog, plain);
    EXPECT_EQ(dialog.activePage(), 2);
    EXPECT_EQ(dialog.SelectAccountFlag, 1);
    EXPECT_EQ(sharedDatabase(), plain);
    const LoginContext &ctx = loginContext();
    EXPECT_EQ(ctx.DBName, plain);
    EXPECT_EQ(ctx.AccountName, QStringLiteral("无代码"));
    EXPECT_EQ(ctx.CPriceX, Decimal::fromString(u"1.5"));
    EXPECT_TRUE(ctx.MinusStorage);
    EXPECT_TRUE(ctx.USeOA);
    // With no code anywhere the set gets "1111" in its register row and in a new JBOrgan row,
    // checked as one joined string.
    EXPECT_EQ(ctx.OrgDptNo, QStringLiteral("1111"));
    EXPECT_EQ(ReadIniString(serverconfig::configFile(), serverconfig::section(), serverconfig::keyDBName()), plain);
    SqlCursor organ = shared().query(QStringLiteral("SELECT OrganNO, OrganCode, OrganName FROM JBOrgan"));
    ASSERT_TRUE(organ.next());
    EXPECT_EQ(organ.value(0).toString() + organ.value(1).toString() + organ.value(2).toString(), QStringLiteral("0011111Vornik"));
    EXPECT_EQ(accountregister::byDBName(reg(), plain)->OrgDptNo, QStringLiteral("1111"));
    EXPECT_EQ(dialog.suicmbName->currentText(), QStringLiteral("系统管理员"));

    struct Case
    {
        QString db;
        const char *code;
    };
    // Back on page 1 and choosing again: a JBOrgan code is copied to the register, a register code
    // is used as it stands.
    const Case cases[] = {{coded, "1234"}, {noted, "1500"}};
    for (const Case &c : cases) {
        dialog.suiLgLastClick();
        EXPECT_EQ(dialog.activePage(), 1);
        choose(dialog, c.db);
        EXPECT_EQ(loginContext().OrgDptNo, QString::fromLatin1(c.code));
        EXPECT_EQ(accountregister::byDBName(reg(), c.db)->OrgDptNo, QString::fromLatin1(c.code));
    }
    // A set whose register row had its code keeps JBOrgan as it was.
    EXPECT_EQ(shared().scalar(QStringLiteral("SELECT count(*) FROM JBOrgan")).toInt(), 0);
    // A firm row without a code gets one; a second '001' row would not fit.
    shared().exec(QStringLiteral("INSERT INTO JBOrgan (OrganNO, OrganName) VALUES ('001', '无名')"));
    loginContext().OrgDptNo.clear();
    // With the context code cleared, CheckOrganCode fills the existing '001' row's code instead of
    // adding a row.
    CheckOrganCode();
    EXPECT_EQ(shared().scalar(QStringLiteral("SELECT OrganCode FROM JBOrgan")).toString(), QStringLiteral("1111"));
    EXPECT_TRUE(messages.texts().isEmpty());
}

TEST_P(StartDialogTest, AFailedConnectionKeepsThePreviousSet)
{
    // The row names a database that does not exist, so connecting fails.
    addRow(1, QStringLiteral("丢失"), uniqueDb("gone"));
    const QString previousDb = sharedDatabase();
    loginContext().AccountName = QStringLiteral("原帐套");
    loginContext().DBName = previousDb;
    TfrmUseAccount dialog;
    dialog.setActivePage(1);
    dialog.show();
    dialog.suibtNextClick();
    // The failure shows one message and stays on page 1. The login context and the shared
    // connection are left as they were, and the connection still passes CheckAccountDB.
    EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("与服务器建立连接失败,请重试")});
    EXPECT_EQ(dialog.activePage(), 1);
    EXPECT_EQ(dialog.SelectAccountFlag, 0);
    EXPECT_EQ(loginContext().AccountName, QStringLiteral("原帐套"));
    EXPECT_EQ(loginContext().AccountNo, 0);
    EXPECT_EQ(sharedDatabase(), previousDb);
    EXPECT_TRUE(CheckAccountDB(shared()));
}

TEST_P(StartDialogTest, LoginChecksTheNameAndThePassword)
{
    const QString db = uniqueDb("Login");
    makeSet(QStringLiteral("登录帐套"), db);
    {
        std::unique_ptr<Database> set = connectTo(db);
        set->exec(QStringLiteral("INSERT INTO JBUser (UserNo, UserCode, UserName, Password, StopFlag) "
                                 "VALUES ('002', 'zs', '张三', :p, 0), ('003', 'ls', '李四', :q, 1)"),
                  {{QStringLiteral("p"), HashPassword(QStringLiteral("abc"))}, {QStringLiteral("q"), HashPassword(QString())}});
    }
    TfrmUseAccount dialog;
    dialog.setActivePage(1);
    dialog.show();
    choose(dialog, db);
    // Three names: the administrator made with the set and both operators inserted here, stopped
    // one included.
    EXPECT_EQ(dialog.suicmbName->count(), 3);

    struct Case
    {
        const char *name;
        const char *password;
        const char *message;
    };
    // A stopped operator gets the same message as an unknown name. The password check is
    // case-sensitive, and an empty entry fails where a password is set.
    const Case cases[] = {
        {"王五", "", "用户名错误！"},
        {"李四", "", "用户名错误！"}, // stopped
        {"张三", "ABC", "密码错误！"},
        {"张三", "", "密码错误！"},
    };
    // The list offers every operator, stopped ones too; a name that is not
    // in it only reaches the check directly.
    for (const Case &c : cases) {
        messages.clear();
        if (dialog.suicmbName->findText(QString::fromUtf8(c.name)) >= 0)
            logInWith(dialog, QString::fromUtf8(c.name), QString::fromUtf8(c.password));
        else
            EXPECT_FALSE(dialog.CheckOPerator(QString::fromUtf8(c.name), QString::fromUtf8(c.password)));
        // Each refusal shows exactly one error, keeps Loginflag at 0 and leaves the dialog open.
        ASSERT_EQ(messages.texts(), QStringList{QString::fromUtf8(c.message)}) << c.name;
        EXPECT_EQ(messages.shown().first().caption, QStringLiteral("错误！"));
        EXPECT_EQ(dialog.Loginflag, 0);
        EXPECT_TRUE(dialog.isVisible());
    }
    EXPECT_TRUE(loginContext().UserName.isEmpty());

    messages.clear();
    // Blanks around the password are dropped before checking, so " abc " succeeds, and success
    // hides the dialog.
    logInWith(dialog, QStringLiteral("张三"), QStringLiteral(" abc "));
    EXPECT_TRUE(messages.texts().isEmpty());
    EXPECT_EQ(dialog.Loginflag, 1);
    EXPECT_FALSE(dialog.isVisible());
    const LoginContext &ctx = loginContext();
    EXPECT_EQ(ctx.UserNo, QStringLiteral("002"));
    EXPECT_EQ(ctx.UserCode, QStringLiteral("zs"));
    EXPECT_EQ(ctx.UserName, QStringLiteral("张三"));
    // The rights filter carries a LIKE pattern with the operator number between P markers.
    EXPECT_TRUE(ctx.ClientRightFilter.contains(QStringLiteral("'%P002P%'"))) << ctx.ClientRightFilter.toStdString();
    // One login writes one XTUserLog row, whose UserNo column holds the operator's name.
    SqlCursor log = shared().query(QStringLiteral("SELECT UserNo, ActionContent FROM XTUserLog"));
    ASSERT_TRUE(log.next());
    EXPECT_EQ(log.value(0).toString(), QStringLiteral("张三"));
    EXPECT_EQ(log.value(1).toString(), QStringLiteral("登陆系统"));
    EXPECT_FALSE(log.next());

    // The administrator's initial password is empty.
    dialog.setActivePage(2);
    // The dialog hid after the last login, so it is shown again.
    dialog.show();
    logInWith(dialog, QStringLiteral("系统管理员"), QString());
    EXPECT_EQ(dialog.Loginflag, 1);
    // " 1=1 " matches every row, so the administrator is unrestricted.
    EXPECT_EQ(loginContext().ClientRightFilter, QStringLiteral(" 1=1 "));
}

TEST_P(StartDialogTest, DeletingASetNeedsAnAdministratorOfThatSet)
{
    // open is the set the shared connection uses and victim the one to delete. Each has its own
    // administrator password, and victim also gets an ordinary operator and a stopped one with
    // SystemFlag 1.
    const QString open = uniqueDb("Open");
    const QString victim = uniqueDb("Victim");
    makeSet(QStringLiteral("当前帐套"), open);
    makeSet(QStringLiteral("要删的帐套"), victim);
    {
        auto o = connectTo(open);
        setPassword(*o, QStringLiteral("系统管理员"), QStringLiteral("open"));
        auto v = connectTo(victim);
        setPassword(*v, QStringLiteral("系统管理员"), QStringLiteral("victim"));
        v->exec(QStringLiteral("INSERT INTO JBUser (UserNo, UserCode, UserName, Password, SystemFlag, StopFlag) "
                               "VALUES ('002', 'zs', '张三', '', 0, 0), ('003', 'boss', '老板', '', 1, 1)"));
    }
    ASSERT_TRUE(ConnectDataBase(shared(), login.server, login.user, open, login.password));
    const ConnectionSettings sharedBefore = shared().settings();

    TfrmUseAccount dialog;
    dialog.setActivePage(1);
    dialog.show();
    // Selects victim, answers the warning Yes, arranges for script to run on the operator login
    // dialog when given, then presses delete.
    auto deleteVictim = [&](std::function<void(TfrmOpertorLogin &)> script) {
        dialog.dtsAccount->locate(QStringLiteral("DBName"), {victim});
        messages.answerYes();
        if (script)
            whenShown<TfrmOpertorLogin>(script);
        dialog.suibtDeleteAccountClick();
    };
    // Tries the login; if the dialog is still open after a refusal, cancel closes it so the modal
    // call returns.
    auto enter = [](const QString &name, const QString &password) {
        return [name, password](TfrmOpertorLogin &d) {
            EXPECT_EQ(d.windowTitle(), QStringLiteral("用户登陆"));
            d.suicmbName->setCurrentText(name);
            d.suicmbPassword->setText(password);
            d.suibtLoginClick();
            if (d.isVisible())
                d.suibtCancel->click();
        };
    };

    // No to the question: nothing at all.
    dialog.dtsAccount->locate(QStringLiteral("DBName"), {victim});
    // No answer has been arranged, so the warning is answered No and nothing follows it.
    dialog.suibtDeleteAccountClick();
    ASSERT_EQ(messages.shown().size(), 1);
    EXPECT_EQ(messages.lastText(), QStringLiteral("警告：删除后该帐套的数据将全部丢失\n\r      确实要删除该帐套吗？"));
    EXPECT_EQ(messages.shown().first().caption, QStringLiteral("提示"));
    EXPECT_EQ(messages.shown().first().icon, MessageIcon::Information);

    struct Case
    {
        QString name;
        QString password;
        const char *message;
    };
    const Case refused[] = {
        {QStringLiteral("系统管理员"), QStringLiteral("open"), "密码错误！"}, // the open set's password
        {QStringLiteral("张三"), QString(), "只有系统管理员才可以进行该操作！"},
        {QStringLiteral("老板"), QString(), "该用户帐号已停止！请与系统管理员联系"},
    };
    for (const Case &c : refused) {
        messages.clear();
        deleteVictim(enter(c.name, c.password));
        // The passwords are checked against victim's own administrator. Each refusal is shown
        // after the warning, which mid(1) skips.
        EXPECT_EQ(messages.texts().mid(1), QStringList{QString::fromUtf8(c.message)}) << c.message;
    }
    messages.clear();
    deleteVictim([](TfrmOpertorLogin &d) {
        // Only the administrators of that set are offered.
        EXPECT_EQ(d.suicmbName->count(), 2);
        d.suibtCancel->click();
    });
    EXPECT_EQ(messages.texts().size(), 1); // the question, nothing after the cancel
    EXPECT_TRUE(exists(victim));
    EXPECT_EQ(registered(), (QStringList{open, victim}));
    EXPECT_EQ(shared().settings().database, sharedBefore.database); // the shared connection never moved
    EXPECT_TRUE(CheckAccountDB(shared()));

    // Somebody works in it: refused, the set and its row stay.
    {
        // This second connection keeps victim in use for the rest of the block.
        std::unique_ptr<Database> user = connectTo(victim);
        messages.clear();
        deleteVictim(enter(QStringLiteral("系统管理员"), QStringLiteral("victim")));
        EXPECT_EQ(messages.texts().mid(1), QStringList{QStringLiteral("删除帐套失败！可能有人正在使用该帐套")});
        EXPECT_TRUE(exists(victim));
        EXPECT_EQ(registered(), (QStringList{open, victim}));
    }

    messages.clear();
    deleteVictim(enter(QStringLiteral("系统管理员"), QStringLiteral("victim")));
    EXPECT_EQ(messages.texts().size(), 1);
    // With no other connection the database is dropped, its row leaves the register and the list
    // reloads, with nothing shown after the warning.
    EXPECT_FALSE(exists(victim));
    EXPECT_EQ(registered(), QStringList{open});
    EXPECT_EQ(listed(dialog), QStringList{QStringLiteral("当前帐套")});

    // The open set itself is in use by this very program.
    messages.clear();
    dialog.dtsAccount->locate(QStringLiteral("DBName"), {open});
    messages.answerYes();
    whenShown<TfrmOpertorLogin>(enter(QStringLiteral("系统管理员"), QStringLiteral("open")));
    // The login succeeds, yet the drop fails because the shared connection itself uses open.
    dialog.suibtDeleteAccountClick();
    EXPECT_EQ(messages.texts().mid(1), QStringList{QStringLiteral("删除帐套失败！可能有人正在使用该帐套")});
    EXPECT_TRUE(exists(open));

    // A row whose database is gone has no administrator to ask.
    addRow(9, QStringLiteral("空壳"), uniqueDb("gone"));
    dialog.IniForm();
    messages.clear();
    dialog.dtsAccount->locate(QStringLiteral("AccountNo"), {9});
    messages.answerYes();
    dialog.suibtDeleteAccountClick();
    // Only the warning appears: no login dialog opens for a set whose database is gone.
    EXPECT_EQ(messages.texts().size(), 1);
    EXPECT_EQ(registered(), QStringList{open});
}

TEST_P(StartDialogTest, TheServerPageTestsSavesAndConnects)
{
    madeElsewhere(QStringLiteral("VoDe19"));
    // No settings file and a closed Register, so the server page starts from its defaults "." and
    // "sa".
    QFile::remove(serverconfig::configFile());
    dm().Register.close();
    TfrmUseAccount dialog;
    dialog.setActivePage(0);
    dialog.show();
    EXPECT_EQ(dialog.suiSerName->text(), QStringLiteral("."));
    EXPECT_EQ(dialog.suiSaName->text(), QStringLiteral("sa"));

    dialog.suiSerName->setText(QStringLiteral("127.0.0.1:1"));
    // An unreachable server fails both the test and next, writes no settings file and stays on
    // page 0.
    dialog.suibtCheckSaveClick();
    dialog.suiButton5Click();
    EXPECT_EQ(messages.texts(), (QStringList{QStringLiteral("连接失败！请确认输入是否正确"),
                                             QStringLiteral("连接失败！请确认输入是否正确")}));
    EXPECT_FALSE(QFileInfo::exists(serverconfig::configFile()));
    EXPECT_EQ(dialog.activePage(), 0);

    messages.clear();
    dialog.suiSerName->setText(login.server);
    dialog.suiSaName->setText(login.user);
    dialog.suiSAPasssword->setText(login.password);
    dialog.suibtCheckSaveClick();
    EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("连接成功，你可以进行下一步操作")});
    messages.clear();
    // A working login lets next save server and user, open Register and move to page 1.
    dialog.suiButton5Click();
    EXPECT_TRUE(messages.texts().isEmpty());
    const serverconfig::ServerSettings saved = serverconfig::read(serverconfig::configFile());
    EXPECT_EQ(saved.server, login.server);
    EXPECT_EQ(saved.user, login.user);
    EXPECT_TRUE(dm().Register.isOpen());
    // The default set is made and listed.
    EXPECT_EQ(dialog.activePage(), 1);
    EXPECT_EQ(listed(dialog), QStringList{QStringLiteral("卓程版(默认帐套)")});
}

JY_BOTH_ENGINES(StartDialogTest);

// The main window's changes of operator and account set, and the first start.
class ChangeTest : public StartDialogTest
{
protected:
    void SetUp() override
    {
        // Two sets, the ordinary operator only in the first. The shared connection, the login
        // context and an administrator login are set to the first set, as a finished start-up
        // leaves them.
        StartDialogTest::SetUp();
        first = uniqueDb("First");
        second = uniqueDb("Second");
        makeSet(QStringLiteral("第一帐套"), first);
        makeSet(QStringLiteral("第二帐套"), second);
        connectTo(first)->exec(QStringLiteral("INSERT INTO JBUser (UserNo, UserCode, UserName, Password) "
                                              "VALUES ('002', 'zs', '张三', '')"));
        // Logged in to the first set, as the start-up leaves it.
        ASSERT_TRUE(ConnectDataBase(shared(), login.server, login.user, first, login.password));
        applyAccountSet(*accountregister::byDBName(reg(), first), loginContext(), true);
        loginContext().OrgDptNo = QStringLiteral("1111");
        logInAdministrator();
        main = std::make_unique<TfrmMain>();
    }
    void TearDown() override
    {
        main.reset();
        StartDialogTest::TearDown();
    }
    void expectStillOnFirst()
    {
        // Context, connection and CheckAccountDB are checked together, so a half-undone change
        // fails here.
        EXPECT_EQ(loginContext().DBName, first);
        EXPECT_EQ(loginContext().AccountName, QStringLiteral("第一帐套"));
        EXPECT_EQ(loginContext().UserName, QStringLiteral("系统管理员"));
        EXPECT_EQ(sharedDatabase(), first);
        EXPECT_TRUE(CheckAccountDB(shared()));
    }

    std::unique_ptr<TfrmMain> main;
    QString first;
    QString second;
};

TEST_P(ChangeTest, AChangeOfAccountSetTakesEffectOnlyWithALogin)
{
    // Cancelled on the account page.
    whenShown<TfrmUseAccount>([](TfrmUseAccount &d) {
        EXPECT_EQ(d.activePage(), 1);
        d.suibtCancel->click();
    });
    // Cancelled on the account page: false, nothing changed.
    EXPECT_FALSE(NXTChangeAccountClick(*main));
    expectStillOnFirst();

    // Chosen, then cancelled at the login: back to the first set.
    whenShown<TfrmUseAccount>([this](TfrmUseAccount &d) {
        d.dtsAccount->locate(QStringLiteral("DBName"), {second});
        d.suibtNextClick();
        EXPECT_EQ(d.activePage(), 2);
        // Mid-dialog the context already names the second set; cancelling the login must undo it.
        EXPECT_EQ(loginContext().DBName, second);
        d.suiLgCancel->click();
    });
    EXPECT_FALSE(NXTChangeAccountClick(*main));
    expectStillOnFirst();
    // The failed change left the set name in status panel 1 unset.
    EXPECT_TRUE(main->statusText(1).isEmpty());

    whenShown<TfrmUseAccount>([this](TfrmUseAccount &d) {
        d.dtsAccount->locate(QStringLiteral("DBName"), {second});
        d.suibtNextClick();
        // The administrator's password is empty, so a cleared field logs in.
        d.suidbPassWord->clear();
        d.suibtLoginClick();
    });
    // Only a login completes the change: connection, context and status bar then show the second
    // set and the administrator.
    EXPECT_TRUE(NXTChangeAccountClick(*main));
    EXPECT_EQ(loginContext().DBName, second);
    EXPECT_EQ(sharedDatabase(), second);
    EXPECT_EQ(main->statusText(1), QStringLiteral("帐套名：第二帐套"));
    EXPECT_EQ(main->statusText(2), QStringLiteral("当前用户：系统管理员"));
    EXPECT_TRUE(messages.texts().isEmpty());
}

TEST_P(ChangeTest, AChangeOfOperatorKeepsTheSetUnlessALoginChangesIt)
{
    whenShown<TfrmUseAccount>([](TfrmUseAccount &d) {
        // A change of operator opens the dialog on its login page.
        EXPECT_EQ(d.activePage(), 2);
        d.suiLgCancel->click();
    });
    EXPECT_FALSE(NXTChangeUeserClick(*main));
    expectStillOnFirst();

    // Back to the account page, another set chosen, no login: undone.
    whenShown<TfrmUseAccount>([this](TfrmUseAccount &d) {
        d.suiLgLastClick();
        d.dtsAccount->locate(QStringLiteral("DBName"), {second});
        d.suibtNextClick();
        d.suiLgCancel->click();
    });
    EXPECT_FALSE(NXTChangeUeserClick(*main));
    expectStillOnFirst();

    whenShown<TfrmUseAccount>([](TfrmUseAccount &d) {
        // This operator exists only in the first set, so the login shows the set did not move.
        d.suicmbName->setCurrentText(QStringLiteral("张三"));
        d.suibtLoginClick();
    });
    EXPECT_TRUE(NXTChangeUeserClick(*main));
    EXPECT_EQ(loginContext().UserName, QStringLiteral("张三"));
    EXPECT_EQ(loginContext().DBName, first);
    EXPECT_EQ(main->statusText(2), QStringLiteral("当前用户：张三"));
}

JY_BOTH_ENGINES(ChangeTest);

// A fresh machine: no register, no account set, no settings file for the
// embedded engine. The start-up makes the default set and the administrator
// logs in with the empty password.
class FirstStartTest : public AccountSetTest
{
};

TEST_P(FirstStartTest, MakesTheDefaultSetAndReachesTheMainWindow)
{
    madeElsewhere(QStringLiteral("VoDe19"));
    dm().Register.close();
    if (engine() == Engine::Sqlite)
        QFile::remove(serverconfig::configFile());
    TfrmMain main;
    main.splashWaitMs = 0;
    installAccountSetSeams(main.seams);
    whenShown<TfrmUseAccount>([](TfrmUseAccount &d) {
        EXPECT_EQ(d.activePage(), 1);
        // The start-up has made the default set, current when page 1 opens.
        EXPECT_EQ(d.dtsAccount->field(QStringLiteral("AccountName")).asString(), QStringLiteral("卓程版(默认帐套)"));
        d.suibtNextClick();
        EXPECT_EQ(d.suicmbName->currentText(), QStringLiteral("系统管理员"));
        d.suibtLoginClick();
    });
    EXPECT_TRUE(main.IniMain());
    EXPECT_TRUE(messages.texts().isEmpty()) << messages.texts().join(u'\n').toStdString();
    EXPECT_EQ(loginContext().AccountName, QStringLiteral("卓程版(默认帐套)"));
    // The administrator made with the default set has the user code "system".
    EXPECT_EQ(loginContext().UserCode, QStringLiteral("system"));
    EXPECT_EQ(sharedDatabase(), QStringLiteral("VoDe19"));
}

JY_BOTH_ENGINES(FirstStartTest);

} // namespace
