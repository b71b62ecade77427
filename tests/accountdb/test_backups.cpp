/*
 * Checks that account-set backup files travel between the two database engines, and that restore
 * and drop refuse the files and databases they must leave alone. The fixture fills the test's
 * database with awkward rows. backupfile::write turns that database into a file whose header
 * readHeader returns. backupfile::restore then builds a new database from the file, through a
 * ConnectionSettings that targets.make hands out for either engine. Sameness is judged by
 * comparing dump() of the source with dump() of the result. Every test relies on SetUp having run,
 * because file() builds its paths in the scratch folder that SetUp picks.
 */
#include "accountdb/backupfile.h"
#include "accountdb/dbadmin.h"
#include "accountdb/defaultrows.h"
#include "accountdb/versions.h"

#include "backupfixture.h"

#include <QtCore/QFile>
#include <QtCore/QFileInfo>

using backuptest::dump;

namespace {

// Fixture for the backup tests. engine() is the engine under test, and the tests restore both onto
// it and onto the other engine.
class BackupTest : public testsupport::AccountDbTest
{
protected:
    // With two engines, each maps to the other: Sqlite gives Postgres and Postgres gives Sqlite.
    Engine otherEngine() const { return engine() == Engine::Sqlite ? Engine::Postgres : Engine::Sqlite; }
    // Joins the name onto the folder chosen in SetUp, so it must not be called before SetUp.
    QString file(const QString &name) { return QDir(m_folder).filePath(name); }

    void SetUp() override
    {
        // The base setup runs first so that db() is ready before any test body fills it.
        AccountDbTest::SetUp();
        m_folder = testsupport::scratchFolder(QStringLiteral("backups"));
    }

    // Rows of every kind of column: quotes, Chinese, nulls, dates, times,
    // exact numbers, numbered rows.
    static void fill(Database &db)
    {
        // All the rows are written in one transaction, which is committed at the end.
        Transaction t(db);
        accountdb::addDefaultSystemRows(db);
        // The doubled quotes are SQL escapes, so the stored code and name each hold one
        // apostrophe, which a backup must neither lose nor double.
        db.exec(QStringLiteral("INSERT INTO JBUser (UserNo, UserCode, UserName, Password, StopFlag, SystemFlag) "
                               "VALUES ('002', 'o''neil', '张三 O''Neil', '$jy1$ab$cd', 1, 0)"));
        // The SQL text is bound as a parameter so that its CRLF line breaks reach the column
        // unchanged.
        db.exec(QStringLiteral("INSERT INTO XTUpgrade (UpgradeID, CurrVersion, UpgradeDate, TableSQL, Description) "
                               "VALUES (1, 1.00, '2026-01-02', :sql, '初始版本')"),
                {{QStringLiteral("sql"), QStringLiteral("CREATE TABLE x (a INT)\r\nGO\r\n")}});
        // Two log rows whose LogID the database numbers; the tests later assert that exactly two
        // survive and that numbering goes on after them.
        for (const char *when : {"2026-03-04 05:06:07", "2026-03-05 23:59:59"})
            db.exec(QStringLiteral("INSERT INTO XTUserLog (UserNo, ActionDate, Computer, ActionContent) "
                                   "VALUES ('系统管理员', :d, 'PC-1', '登陆系统')"),
                    {{QStringLiteral("d"), QString::fromLatin1(when)}});
        db.exec(QStringLiteral("INSERT INTO JBOrgan (OrganNO, OrganCode, OrganName, Memo) "
                               "VALUES ('001', '1234', '宁波钧岳机械有限公司', :memo)"),
                {{QStringLiteral("memo"), QStringLiteral("第一行\r\n第二行")}});
        // SendMsg is given as NULL so that the dump can tell a lost null from an empty string.
        db.exec(QStringLiteral("INSERT INTO FZOAInfo (SendOperaterID, ReceiveOperaterID, SendTime, SendSubject, SendMsg) "
                               "VALUES ('001', '002', '2026-03-04 08:00:00', '通知', NULL)"));
        // Non-default values in the settings row, so a restore that fell back to defaults would
        // show up in the dump.
        db.exec(QStringLiteral("UPDATE SCMrpSys SET OverTakeQty = 1, NoSCMove = 1"));
        t.commit();
    }

    // New numbered rows follow the copied ones.
    static void expectNumbersGoOn(Database &db)
    {
        // Reads the highest LogID, then inserts a row without one. The restore must carry over the
        // engine's counter, not only the rows: if the copied rows end at 2, the new row must get
        // 3.
        const qint64 before = db.scalar(QStringLiteral("SELECT max(LogID) FROM XTUserLog")).toLongLong();
        db.exec(QStringLiteral("INSERT INTO XTUserLog (UserNo, ActionContent) VALUES ('x', 'y')"));
        EXPECT_EQ(db.scalar(QStringLiteral("SELECT max(LogID) FROM XTUserLog")).toLongLong(), before + 1);
    }

    // Hands out fresh connection settings for each engine, used as restore targets.
    backuptest::Targets targets;

private:
    // Set once in SetUp; every path from file() lives under it.
    QString m_folder;
};

// One set goes from the test's engine to the other engine, is backed up there, and comes back,
// with the dump compared each time it lands.
TEST_P(BackupTest, RestoresOnEitherEngineWithEveryRowEqual)
{
    fill(db());
    const auto original = dump(db());
    // Guards the fixture: with fewer log rows, the numbering check below would prove less.
    ASSERT_EQ(original.value(QStringLiteral("XTUserLog")).size(), 2);

    // The account name and database name go into the header, which the next lines read back
    // without restoring anything.
    backupfile::write(db(), file(QStringLiteral("first.dat")), QStringLiteral("测试帐套"), QStringLiteral("first"));
    const backupfile::Header h = backupfile::readHeader(file(QStringLiteral("first.dat")));
    EXPECT_EQ(h.kind, backupfile::accountSetKind());
    EXPECT_EQ(h.accountName, QStringLiteral("测试帐套"));
    EXPECT_EQ(h.dbName, QStringLiteral("first"));
    EXPECT_EQ(h.schemaVersion, schema::accountSchema().version());
    EXPECT_EQ(h.version, 100);
    // The header names, as engineName text, the engine the backup was taken from.
    EXPECT_EQ(h.engine, engineName(engine()));

    // Over to the other engine, back again, and onto the same engine.
    const ConnectionSettings across = targets.make(otherEngine());
    backupfile::restore(file(QStringLiteral("first.dat")), across);
    Database a;
    a.open(across);
    // Every table and row of the copy on the other engine must match the source.
    EXPECT_EQ(dump(a), original);
    backupfile::write(a, file(QStringLiteral("second.dat")), QStringLiteral("测试帐套"), QStringLiteral("second"));
    // The second file was written from the other engine, so its header must name that engine and
    // not the original one.
    EXPECT_EQ(backupfile::readHeader(file(QStringLiteral("second.dat"))).engine, engineName(otherEngine()));
    expectNumbersGoOn(a);

    const ConnectionSettings back = targets.make(engine());
    backupfile::restore(file(QStringLiteral("second.dat")), back);
    Database b;
    b.open(back);
    EXPECT_EQ(dump(b), original);
    // BackupInfo carries the header inside the file only; a restore must not bring it into the
    // set.
    EXPECT_FALSE(dbadmin::objectExists(b, QStringLiteral("BackupInfo")));
    expectNumbersGoOn(b);
}

// Builds one good backup and several bad files from it. Each bad file must be refused with a known
// message prefix and must leave no database behind.
TEST_P(BackupTest, RefusesWhatItCannotRestore)
{
    fill(db());
    // An empty account name is accepted; these cases need only a valid file.
    backupfile::write(db(), file(QStringLiteral("good.dat")), {}, QStringLiteral("good"));

    // Another kind of file of the same format.
    QFile::copy(file(QStringLiteral("good.dat")), file(QStringLiteral("package.dat")));
    {
        // The backup file is opened directly as a database so its header row can be rewritten; the
        // braces end d's life before the file is restored.
        ConnectionSettings s;
        s.database = file(QStringLiteral("package.dat"));
        Database d;
        d.open(s);
        d.exec(QStringLiteral("UPDATE BackupInfo SET Kind = 'UpgradePackage'"));
    }
    // A set of a later version than this program.
    db().exec(QStringLiteral("INSERT INTO XTUpgrade (UpgradeID, CurrVersion) VALUES (2, 9.99)"));
    // Written after the 9.99 upgrade row, so this file claims a later version than shippedVersion,
    // while good.dat and its copies do not.
    backupfile::write(db(), file(QStringLiteral("newer.dat")), {}, QStringLiteral("newer"));
    // Plain text.
    {
        QFile f(file(QStringLiteral("text.dat")));
        f.open(QIODevice::WriteOnly);
        // Long enough that size alone does not reject it, so the reader has to judge the content.
        f.write("not a backup at all, but long enough to be read as a database header.........................");
    }
    // A database, but no backup.
    QFile::copy(file(QStringLiteral("good.dat")), file(QStringLiteral("plain.db")));
    {
        ConnectionSettings s;
        s.database = file(QStringLiteral("plain.db"));
        Database d;
        d.open(s);
        // Without BackupInfo the file is still a readable account set, which the attach case below
        // relies on.
        d.exec(QStringLiteral("DROP TABLE BackupInfo"));
    }

    struct Case
    {
        const char *file;
        QString reason;
    };
    const Case cases[] = {
        {"missing.dat", QStringLiteral("文件不存在：")},
        {"text.dat", QStringLiteral("不是有效的备份文件：")},
        {"plain.db", QStringLiteral("不是有效的备份文件：")},
        {"package.dat", QStringLiteral("备份文件不是帐套备份（UpgradePackage）：")},
        {"newer.dat", QStringLiteral("备份文件的版本（9.99）比本程序的版本（%1）新，请先升级程序")
                          .arg(accountdb::versionText(accountdb::shippedVersion()))},
    };
    // Each bad file is tried against both engines, with fresh target settings each time, so a
    // half-made database would be caught.
    for (Engine target : {Engine::Sqlite, Engine::Postgres}) {
        for (const Case &c : cases) {
            const ConnectionSettings s = targets.make(target);
            try {
                backupfile::restore(file(QString::fromLatin1(c.file)), s);
                ADD_FAILURE() << c.file << " was restored";
            } catch (const DbError &e) {
                EXPECT_TRUE(e.message().startsWith(c.reason)) << c.file << ": " << e.message().toStdString();
            }
            // A refused restore must not leave an empty or partial database at the target.
            EXPECT_FALSE(Database::databaseExists(s)) << c.file;
        }
    }

    // An account-set file without a header is attached, never restored.
    backupfile::RestoreOptions attach;
    // With requireHeader off, a database file without BackupInfo is taken as it stands; the check
    // reads back a row that fill wrote.
    attach.requireHeader = false;
    const ConnectionSettings attached = targets.make(engine());
    backupfile::restore(file(QStringLiteral("plain.db")), attached, attach);
    Database d;
    d.open(attached);
    EXPECT_EQ(d.scalar(QStringLiteral("SELECT OrganName FROM JBOrgan")).toString(), QStringLiteral("宁波钧岳机械有限公司"));

    // An existing database is only replaced when asked to.
    try {
        // The same target again, without replace set: restore must refuse with ErrorClass::Unique
        // rather than overwrite.
        backupfile::restore(file(QStringLiteral("good.dat")), attached);
        ADD_FAILURE() << "an existing database was replaced";
    } catch (const DbError &e) {
        EXPECT_EQ(e.errorClass(), ErrorClass::Unique);
        EXPECT_TRUE(e.message().startsWith(QStringLiteral("数据库已存在："))) << e.message().toStdString();
    }
}

// A set that a connection still has open must not be replaced. Once it is free it is replaced, and
// its old contents are first saved to safetyCopy as a backup of their own.
TEST_P(BackupTest, ReplacesOnlyASetNobodyUsesAndKeepsASafetyCopy)
{
    fill(db());
    backupfile::write(db(), file(QStringLiteral("full.dat")), {}, QStringLiteral("full"));

    const ConnectionSettings target = targets.make(engine());
    // The target is built by hand with the schema, the system rows and one distinctive
    // organisation row, so the old set is easy to tell from its replacement.
    Database::createDatabase(target);
    {
        Database t;
        t.open(target);
        schema::accountSchema().install(t);
        accountdb::addDefaultSystemRows(t);
        t.exec(QStringLiteral("INSERT INTO JBOrgan (OrganNO, OrganCode, OrganName) VALUES ('001', '1999', '旧单位')"));
    }
    backupfile::RestoreOptions options;
    options.replace = true;
    options.safetyCopy = file(QStringLiteral("before.bak"));
    // accountName goes into the safety copy's header, which is checked below.
    options.accountName = QStringLiteral("旧帐套");

    {
        // Someone works in the set: refused, and nothing changes.
        Database user;
        user.open(target);
        try {
            backupfile::restore(file(QStringLiteral("full.dat")), target, options);
            ADD_FAILURE() << "a set in use was replaced";
        } catch (const DbError &e) {
            // The open connection blocks replacement: the error class is Busy and the message
            // starts with inUseText.
            EXPECT_EQ(e.errorClass(), ErrorClass::Busy);
            EXPECT_TRUE(e.message().startsWith(dbadmin::inUseText())) << e.message().toStdString();
        }
        EXPECT_EQ(user.scalar(QStringLiteral("SELECT OrganName FROM JBOrgan")).toString(), QStringLiteral("旧单位"));
        // The refusal comes before any safety copy is written.
        EXPECT_FALSE(QFileInfo::exists(options.safetyCopy));
    }

    // user has gone at the end of the block above, so the same call now succeeds.
    backupfile::restore(file(QStringLiteral("full.dat")), target, options);
    Database t;
    t.open(target);
    EXPECT_EQ(dump(t), dump(db()));

    // The safety copy is a backup of the replaced set, and restores.
    const backupfile::Header h = backupfile::readHeader(options.safetyCopy);
    // The header takes the name from options.accountName, not the name of the replaced set.
    EXPECT_EQ(h.accountName, QStringLiteral("旧帐套"));
    const ConnectionSettings old = targets.make(otherEngine());
    // Restoring the safety copy onto the other engine shows it is an ordinary backup file.
    backupfile::restore(options.safetyCopy, old);
    Database o;
    o.open(old);
    EXPECT_EQ(o.scalar(QStringLiteral("SELECT OrganName FROM JBOrgan")).toString(), QStringLiteral("旧单位"));
}

// dropDatabase refuses a database while a connection has it open, drops it once it is free, and
// treats a database that no longer exists as nothing to do.
TEST_P(BackupTest, DropsOnlyADatabaseNobodyUses)
{
    const ConnectionSettings target = targets.make(engine());
    Database::createDatabase(target);
    {
        Database user;
        user.open(target);
        user.exec(QStringLiteral("CREATE TABLE t (x INT)"));
        EXPECT_TRUE(dbadmin::isInUse(target));
        try {
            dbadmin::dropDatabase(target);
            ADD_FAILURE() << "a database in use was dropped";
        } catch (const DbError &e) {
            EXPECT_EQ(e.errorClass(), ErrorClass::Busy) << e.message().toStdString();
        }
        EXPECT_TRUE(Database::databaseExists(target));
        EXPECT_EQ(user.scalar(QStringLiteral("SELECT count(*) FROM t")).toInt(), 0); // still usable
    }
    // user went out of scope at the end of the block, so nothing holds the database any more.
    EXPECT_FALSE(dbadmin::isInUse(target));
    dbadmin::dropDatabase(target);
    EXPECT_FALSE(Database::databaseExists(target));
    dbadmin::dropDatabase(target); // gone already: nothing to do
}

// Instantiates BackupTest's TEST_P cases; engine() in each instance gives that instance's engine.
JY_BOTH_ENGINES(BackupTest);

} // namespace
