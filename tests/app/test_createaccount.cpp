/*
 * Tests the account-set creation dialog and the default-account routine against the account
 * register, with each fixture run through JY_BOTH_ENGINES. Each test drives TfrmCreateAccount
 * through its widgets and click handlers. It then checks three things: the scripted message queue,
 * the register row read back by database name, and the new database itself through connectTo. The
 * tests cover the order of the CheckAccount rules and the next AccountNo after the highest
 * existing one. They also cover the options page writing back into the register row, the
 * administrator-only gate while a set is open, and cleanup when creation fails. CreateDemoAccount
 * is checked for making the edition's default set once and for every case where it must stay out.
 */
#include "accountsetfixture.h"

#include "accountdb/versions.h"
#include "app/accountregister.h"
#include "app/frmcreateaccount.h"
#include "app/startseams.h"
#include "app/windowregistry.h"

#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QSpinBox>
#include <QtWidgets/QStackedWidget>

using apptest::AccountSetTest;

namespace {

// Adds two helpers to the account-set fixture: one drives the first page from filled fields to the
// click, and one looks up the register row by database name.
class CreateAccountTest : public AccountSetTest
{
protected:
    // Fills the creation page and clicks "下一步".
    void create(TfrmCreateAccount &dialog, const QString &name, const QString &db, bool sample = false)
    {
        // Texts go in exactly as given, with no trimming, so the creation test can pass padded
        // values and check that the dialog trims them itself.
        dialog.suiedtAccountName->setText(name);
        dialog.suiedtDBName->setText(db);
        (sample ? dialog.suichkDemo : dialog.suichkEmpty)->setChecked(true);
        madeElsewhere(db);
        // The click runs the whole creation path before it returns, so callers check messages, the
        // register and the dialog's visibility straight afterwards.
        dialog.suibtNextClick();
    }
    // Returns nullopt when no register row holds that database name; the failure tests rely on
    // this to prove nothing was registered.
    std::optional<AccountSet> row(const QString &db) { return accountregister::byDBName(reg(), db); }
};

// Each case keeps every earlier rule satisfied and breaks one more, so the single message shown
// names the first check that fails.
TEST_P(CreateAccountTest, CheckAccountTellsTheFirstBrokenRuleInOrder)
{
    const QString existing = uniqueDb("Existing");
    // The case using existing.toUpper() shows that the registered database name is matched
    // regardless of letter case.
    makeSet(QStringLiteral("已有帐套"), existing);
    const QString orphan = uniqueDb("orphan"); // a database nobody registered
    madeElsewhere(orphan);
    // The orphan exists on the server without a register row, so CheckAccount must look at the
    // server as well as the register to refuse it.
    Database::createDatabase(serverDatabase(orphan));

    // With a message set, CheckAccount must return false and show exactly one Information message
    // with that text and caption.
    struct Case
    {
        QString name;
        QString db;
        const char *message; // null: accepted
        const char *caption;
    };
    // The three character-set rows cover a hyphen, non-Latin letters and 64 letters; the last
    // accepted row shows that 63 characters is still allowed.
    const Case cases[] = {
        {{}, {}, "帐套名能为空", "提示！"},
        {QStringLiteral("新帐套"), {}, "数据名能为空", "提示！"},
        {QStringLiteral("新帐套"), QStringLiteral("Demo1"), "数据库名前四位不能为Demo", "提示！"},
        {QStringLiteral("新帐套"), QStringLiteral("1abc"), "数据库名的第一个字符不能为数字!  ", "提示"},
        {QStringLiteral("新帐套"), QStringLiteral("a-b"), "数据库名只能由英文字母、数字和下划线组成，最多63个字符", "提示！"},
        {QStringLiteral("新帐套"), QStringLiteral("帐套"), "数据库名只能由英文字母、数字和下划线组成，最多63个字符", "提示！"},
        {QStringLiteral("新帐套"), QString(64, u'a'), "数据库名只能由英文字母、数字和下划线组成，最多63个字符", "提示！"},
        {QStringLiteral("已有帐套"), QStringLiteral("fresh"), "已存在相同的帐套名", "提示！"},
        {QStringLiteral("新帐套"), existing.toUpper(), "已存在相同的数据名", "提示！"},
        {QStringLiteral("新帐套"), orphan, "已存在相同的数据名", "提示！"},
        // Demo in another letter case, and 63 characters, pass.
        {QStringLiteral("新帐套"), QStringLiteral("demo1"), nullptr, nullptr},
        {QStringLiteral("新帐套"), QString(63, u'a'), nullptr, nullptr},
    };
    // One dialog serves every case, because CheckAccount is called directly with the name and
    // database and never reads the page.
    TfrmCreateAccount dialog;
    for (const Case &c : cases) {
        // Cleared per case so each count below sees only this call's messages.
        messages.clear();
        EXPECT_EQ(dialog.CheckAccount(c.name, c.db), c.message == nullptr) << c.db.toStdString();
        if (!c.message) {
            EXPECT_TRUE(messages.shown().isEmpty());
            continue;
        }
        // ASSERT rather than EXPECT stops the case before first() is read from an empty list.
        ASSERT_EQ(messages.shown().size(), 1) << c.db.toStdString();
        EXPECT_EQ(messages.lastText(), QString::fromUtf8(c.message));
        EXPECT_EQ(messages.shown().first().caption, QString::fromUtf8(c.caption));
        EXPECT_EQ(messages.shown().first().icon, MessageIcon::Information);
    }
}

// The register already holds AccountNo 7, so the two creations take 8 and then 9: the next number
// is one past the highest, not one past the row count.
TEST_P(CreateAccountTest, CreatesFromEitherTemplateWithTheNextNumber)
{
    // Written straight into AccountInfo, bypassing the dialog, so the only existing row has number
    // 7.
    reg().db().exec(QStringLiteral("INSERT INTO AccountInfo (AccountNo, AccountName, DBName) VALUES (7, '旧帐套', 'old_one')"));
    const QString empty = uniqueDb("Work");
    const QString sample = uniqueDb("Sample");
    TfrmCreateAccount dialog;
    dialog.show();
    // The name and database are padded with spaces; AccountName and DBName read back without them,
    // and the register row is found under the bare name.
    create(dialog, QStringLiteral("  正式帐套 "), QStringLiteral(" ") + empty + QStringLiteral(" "));
    EXPECT_FALSE(dialog.isVisible()); // No to the options: closed
    ASSERT_EQ(messages.shown().size(), 1);
    const MessageRequest &q = messages.shown().first();
    EXPECT_EQ(q.text, QStringLiteral("创建帐套成功！\n\r是否设置该帐套参数选项目？"));
    EXPECT_EQ(q.caption, QStringLiteral("提示"));
    EXPECT_EQ(q.buttons, MessageButtons::YesNo);
    EXPECT_EQ(q.icon, MessageIcon::Information);
    EXPECT_EQ(dialog.AccountName, QStringLiteral("正式帐套"));
    EXPECT_EQ(dialog.DBName, empty);

    const std::optional<AccountSet> made = row(empty);
    ASSERT_TRUE(made.has_value());
    // The empty template gives number 8, version flag 19, and POS and OA both off.
    EXPECT_EQ(made->AccountNo, 8);
    EXPECT_EQ(made->AccountName, QStringLiteral("正式帐套"));
    EXPECT_EQ(made->VersionFlag, 19);
    EXPECT_FALSE(made->PosFlag);
    EXPECT_FALSE(made->UseOA);
    // Connecting proves the database was made; it carries the system administrator user and the
    // shipped schema version.
    std::unique_ptr<Database> set = connectTo(empty);
    EXPECT_TRUE(IsSystemUserName(*set, QStringLiteral("系统管理员")));
    EXPECT_EQ(accountdb::accountVersion(*set), accountdb::shippedVersion());

    messages.clear();
    dialog.show();
    EXPECT_TRUE(dialog.AccountName.isEmpty()); // a new showing forgets the last creation
    // The second creation uses the sample template and takes number 9, right after the 8 just
    // given out.
    create(dialog, QStringLiteral("演示帐套"), sample, true);
    EXPECT_EQ(row(sample)->AccountNo, 9);
    std::unique_ptr<Database> demo = connectTo(sample);
    EXPECT_TRUE(IsSystemUserName(*demo, QStringLiteral("系统管理员")));
    // The old row and both new ones are all present, so neither creation replaced an existing row.
    EXPECT_EQ(registered(), (QStringList{QStringLiteral("old_one"), empty, sample}));
}

// Answering Yes to the success prompt keeps the dialog open on page 1, the options for the new
// register row. Saving checks the price coefficients first and writes nothing while one of them is
// not a number.
TEST_P(CreateAccountTest, TheOptionsPageEditsTheRegisterRow)
{
    const QString db = uniqueDb("Opt");
    TfrmCreateAccount dialog;
    dialog.show();
    // The Yes answer is queued before the click, so the prompt inside create receives it.
    messages.answerYes();
    create(dialog, QStringLiteral("选项帐套"), db);
    ASSERT_EQ(dialog.PageControl1->currentIndex(), 1);
    ASSERT_TRUE(dialog.isVisible());
    // The register's defaults: the serial form with six digits.
    EXPECT_EQ(dialog.suicmbGetBillType->currentText(), QStringLiteral("流水线型"));
    EXPECT_TRUE(dialog.suiOrderNo->isVisibleTo(&dialog));
    EXPECT_EQ(dialog.suiOrderNo->value(), 6);
    // Bill-number type index 0 hides the length spinner and its label, and index 1 shows them
    // again.
    dialog.suicmbGetBillType->setCurrentIndex(0);
    EXPECT_FALSE(dialog.suiOrderNo->isVisibleTo(&dialog));
    EXPECT_FALSE(dialog.lblOrderNo->isVisibleTo(&dialog));
    dialog.suicmbGetBillType->setCurrentIndex(1);
    EXPECT_TRUE(dialog.lblOrderNo->isVisibleTo(&dialog));
    // The store type, birthday alarm and its date, and the POS flag are never visible on this
    // page.
    for (QWidget *hidden : {static_cast<QWidget *>(dialog.suicmbStoreType), static_cast<QWidget *>(dialog.suidbchkBirthAlarm),
                            static_cast<QWidget *>(dialog.suidbeBDay), static_cast<QWidget *>(dialog.suidbchkPosFlag)})
        EXPECT_FALSE(hidden->isVisibleTo(&dialog)) << hidden->objectName().toStdString();

    dialog.suidbchkMiStorage->setChecked(true);
    dialog.suidbUsesOA->setChecked(true);
    dialog.suiOrderNo->setValue(8);
    dialog.suiSaleGetType->setCurrentIndex(3);
    dialog.suiCPriceY->setText(QStringLiteral("1.25"));
    dialog.suiBuyGetType->setCurrentIndex(2);
    // CPriceY holds a valid number and CpriceX does not, so the save must fail on CpriceX.
    dialog.suiCpriceX->setText(QStringLiteral("abc"));
    messages.clear();
    // The refused save shows exactly one message, and MinusStorage still reading false shows that
    // no field reached the row.
    dialog.suibtSaveClick();
    EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("成本价乘的系数应为数字")});
    EXPECT_FALSE(row(db)->MinusStorage); // nothing saved
    dialog.suiCpriceX->setText(QStringLiteral("0.9"));
    // With a valid coefficient the save writes every edited control and closes the dialog.
    dialog.suibtSaveClick();
    EXPECT_FALSE(dialog.isVisible());
    const AccountSet saved = *row(db);
    EXPECT_TRUE(saved.MinusStorage);
    EXPECT_TRUE(saved.UseOA);
    // GetBillType is 1 because index 1 was the last one chosen above; OrderNoLength 8 comes from
    // the spinner and SGetPriceType 3 from the combo index.
    EXPECT_EQ(saved.GetBillType, 1);
    EXPECT_EQ(saved.OrderNoLength, 8);
    EXPECT_EQ(saved.SGetPriceType, 3);
    EXPECT_EQ(saved.CPriceY, Decimal::fromString(u"1.25"));
    EXPECT_EQ(saved.BuyPriceType, 2);
    EXPECT_EQ(saved.CPriceX, Decimal::fromString(u"0.9"));
    // Another set was open (none here): the login context keeps its own.
    EXPECT_TRUE(loginContext().DBName.isEmpty());
    EXPECT_FALSE(loginContext().MinusStorage);

    // The account-options item opens the page for the open set; saving
    // refreshes the login context, but the office messages wait for the next login.
    applyAccountSet(saved, loginContext(), false);
    logInAdministrator();
    // The callback has to be set up before exec blocks; it edits two options and saves, and the
    // save closes the modal dialog so exec returns.
    apptest::whenShown<TfrmCreateAccount>([](TfrmCreateAccount &d) {
        EXPECT_EQ(d.PageControl1->currentIndex(), 1);
        EXPECT_TRUE(d.suidbchkMiStorage->isChecked());
        d.suidbchkUCostSale->setChecked(true);
        d.suicmbGetBillType->setCurrentIndex(0);
        d.suibtSaveClick();
    });
    // As the menu item opens it: a fresh dialog on its second page.
    {
        TfrmCreateAccount options;
        setActivePage(&options, 1);
        options.exec();
    }
    // The dialog's save reaches the login context at once: the new under-cost check, bill type 0,
    // and CPriceY carried over from the stored row.
    EXPECT_TRUE(loginContext().UnderCostSale);
    EXPECT_EQ(loginContext().GetBillType, 0);
    EXPECT_FALSE(loginContext().USeOA);
    EXPECT_EQ(loginContext().CPriceY, Decimal::fromString(u"1.25"));
}

// A clerk logged into an open set sees the administrator-only message and the dialog closes; the
// administrator opens it with no message.
TEST_P(CreateAccountTest, OnlyAdministratorsCreateWhileASetIsOpen)
{
    addUser(QStringLiteral("002"), QStringLiteral("clerk"), QStringLiteral("职员"));
    // A non-empty DBName stands for an open set in the login context.
    loginContext().DBName = QStringLiteral("open_set");
    logIn(QStringLiteral("002"), QStringLiteral("clerk"), QStringLiteral("职员"));
    TfrmCreateAccount dialog;
    dialog.show();
    EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("对不起，只有系统管理员才有该权限！")});
    // Events are processed before visibility is checked, so a close posted while showing can take
    // effect.
    QCoreApplication::processEvents();
    EXPECT_FALSE(dialog.isVisible());

    messages.clear();
    logInAdministrator();
    dialog.show();
    QCoreApplication::processEvents();
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_TRUE(messages.texts().isEmpty());
}

// A failed step leaves no new database or register row behind, and a database already on the
// server is never overwritten.
TEST_P(CreateAccountTest, NothingIsReplacedAndNothingIsLeftBehind)
{
    const QString taken = uniqueDb("Taken");
    makeSet(QStringLiteral("已有帐套"), taken);
    TfrmCreateAccount dialog;
    dialog.show();

    // Without its template nothing is made.
    QFile::remove(templateFile(true));
    const QString db = uniqueDb("NoTemplate");
    // sample=true picks the template whose file was just removed, so creation stops at the
    // missing-file message.
    create(dialog, QStringLiteral("没有模板"), db, true);
    EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("KELMO.dat文件不存在")});
    EXPECT_FALSE(exists(db));
    EXPECT_FALSE(row(db).has_value());

    // A restore onto an existing database is refused with the reason.
    messages.clear();
    const QString orphan = uniqueDb("orphan");
    madeElsewhere(orphan);
    Database::createDatabase(serverDatabase(orphan));
    // The restore is called directly with the empty template. It returns false and names the
    // existing database in a single Error-icon message.
    EXPECT_FALSE(RestoreDataBase(templateFile(false), orphan, QString()));
    ASSERT_EQ(messages.shown().size(), 1);
    EXPECT_EQ(messages.lastText(), QStringLiteral("还原数据库失败！原因：数据库已存在：") + orphan);
    EXPECT_EQ(messages.shown().first().caption, QStringLiteral("错误"));
    EXPECT_EQ(messages.shown().first().icon, MessageIcon::Error);

    // A register row that cannot be written takes its new database along.
    const QString lost = uniqueDb("Lost");
    madeElsewhere(lost);
    ASSERT_TRUE(RestoreDataBase(templateFile(false), lost, QString()));
    // The account name is the one taken already holds, and the register write throws DbError. The
    // database restored just before is dropped, and the register still lists only taken.
    EXPECT_THROW(registerNewAccount(reg(), QStringLiteral("已有帐套"), lost, QString(), true), DbError);
    EXPECT_FALSE(exists(lost));
    EXPECT_EQ(registered(), QStringList{taken});
}

// With the attach option checked, each click asks for a file through ScriptedFiles. No answer does
// nothing, a missing path gives the missing-file message, and a real file becomes the new set.
TEST_P(CreateAccountTest, AttachesAnAccountSetFile)
{
    // An account-set file from elsewhere: the empty template with a firm of its own.
    const QString file = QDir(testsupport::scratchFolder(QStringLiteral("attach"))).filePath(QStringLiteral("factory.db"));
    {
        // The standalone file is the empty template restored into it plus a firm row, so OrganName
        // tells the attached set apart from a fresh one.
        ConnectionSettings s;
        s.database = file;
        backupfile::restore(templateFile(false), s);
        // The enclosing block closes this connection before the dialog attaches the file.
        Database d;
        d.open(s);
        d.exec(QStringLiteral("INSERT INTO JBOrgan (OrganNO, OrganCode, OrganName) VALUES ('001', '1200', '外来工厂')"));
    }
    testsupport::ScriptedFiles files;
    TfrmCreateAccount dialog;
    dialog.show();
    dialog.suichkVista->setChecked(true);

    const QString db = uniqueDb("Attached");
    create(dialog, QStringLiteral("附加帐套"), db); // no file chosen
    EXPECT_TRUE(messages.texts().isEmpty());
    EXPECT_FALSE(exists(db));

    // This answers the next file request; the suffix makes the path point at no file.
    files.answer(file + QStringLiteral(".missing"));
    create(dialog, QStringLiteral("附加帐套"), db);
    EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("数据库MDF或LDF文件不存在")});

    messages.clear();
    files.answer(file);
    create(dialog, QStringLiteral("附加帐套"), db);
    EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("创建帐套成功！\n\r是否设置该帐套参数选项目？")});
    ASSERT_TRUE(row(db).has_value());
    EXPECT_EQ(connectTo(db)->scalar(QStringLiteral("SELECT OrganName FROM JBOrgan")).toString(), QStringLiteral("外来工厂"));
    EXPECT_TRUE(QFileInfo::exists(file)); // the file itself stays where it was
    // Every one of the three clicks asked for a file, including the unanswered one; the first
    // request starts in the data folder.
    ASSERT_EQ(files.requests().size(), 3);
    EXPECT_EQ(files.requests().first().folder, paths::dataFolder());
}

JY_BOTH_ENGINES(CreateAccountTest);

// Each test starts by passing the default set's database name, VoDe19, to madeElsewhere.
class DefaultAccountTest : public AccountSetTest
{
protected:
    void SetUp() override
    {
        AccountSetTest::SetUp();
        madeElsewhere(QStringLiteral("VoDe19"));
    }
};

TEST_P(DefaultAccountTest, IsCreatedOnceWhenTheRegisterHasNoSetOfTheEdition)
{
    // On an empty register the call restores the default set without any message and registers it
    // as AccountNo 1 with version flag 19.
    CreateDemoAccount(nullptr);
    EXPECT_TRUE(messages.texts().isEmpty());
    const std::optional<AccountSet> made = accountregister::byDBName(reg(), QStringLiteral("VoDe19"));
    ASSERT_TRUE(made.has_value());
    EXPECT_EQ(made->AccountName, QStringLiteral("卓程版(默认帐套)"));
    EXPECT_EQ(made->VersionFlag, 19);
    EXPECT_EQ(made->AccountNo, 1);
    EXPECT_TRUE(IsSystemUserName(*connectTo(QStringLiteral("VoDe19")), QStringLiteral("系统管理员")));

    // A second call finds the set registered and adds nothing.
    CreateDemoAccount(nullptr);
    EXPECT_EQ(registered(), QStringList{QStringLiteral("VoDe19")});
}

TEST_P(DefaultAccountTest, IsSkippedWhereThePartSaysSo)
{
    struct Case
    {
        const char *what;
        const char *insert; // a register row already there
        bool removeTemplate;
    };
    // Each case leaves one existing row or none. In the second case the database name is spelled
    // in lower case and still counts as taken.
    const Case cases[] = {
        {"a hidden set of the edition", "INSERT INTO AccountInfo (AccountNo, AccountName, DBName, VersionFlag, HideFlag) "
                                        "VALUES (5, '别的帐套', 'other', 19, 1)", false},
        {"the database registered by another edition", "INSERT INTO AccountInfo (AccountNo, AccountName, DBName, VersionFlag) "
                                                       "VALUES (5, '别的帐套', 'vode19', 18)", false},
        {"the name registered by another edition", "INSERT INTO AccountInfo (AccountNo, AccountName, DBName, VersionFlag) "
                                                   "VALUES (5, '卓程版(默认帐套)', 'other', 18)", false},
        {"no template", nullptr, true},
    };
    for (const Case &c : cases) {
        // The register is cleared every round so rows from earlier cases cannot decide later ones;
        // the template removal comes last because nothing puts the file back.
        reg().db().exec(QStringLiteral("DELETE FROM AccountInfo"));
        if (c.insert)
            reg().db().exec(QString::fromUtf8(c.insert));
        if (c.removeTemplate)
            QFile::remove(templateFile(false));
        CreateDemoAccount(nullptr);
        EXPECT_FALSE(exists(QStringLiteral("VoDe19"))) << c.what;
        EXPECT_EQ(reg().db().scalar(QStringLiteral("SELECT count(*) FROM AccountInfo")).toInt(), c.insert ? 1 : 0) << c.what;
    }
    EXPECT_TRUE(messages.texts().isEmpty());
}

// A server database of that name without a register row makes the restore fail with its message;
// the database stays and no row is written.
TEST_P(DefaultAccountTest, AnUnregisteredDatabaseOfThatNameIsKept)
{
    Database::createDatabase(serverDatabase(QStringLiteral("VoDe19")));
    CreateDemoAccount(nullptr);
    EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("还原数据库失败！原因：数据库已存在：VoDe19")});
    EXPECT_TRUE(registered().isEmpty());
    EXPECT_TRUE(exists(QStringLiteral("VoDe19")));
}

JY_BOTH_ENGINES(DefaultAccountTest);

} // namespace
