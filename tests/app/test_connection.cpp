/*
 * Tests the connection helpers on both engines: making and reopening the register, connects that
 * fail, switching databases, dropping databases, and checking for an account database and its
 * version. The fixture's connect calls ConnectDataBase with the engine's login from
 * serverLoginFor, and addAccountSet writes AccountInfo rows directly.
 */
#include "appfixture.h"

#include "app/registerservice.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>

using apptest::AppTest;
using apptest::ScratchRegister;
using apptest::serverLoginFor;

namespace {

class ConnectionTest : public AppTest
{
protected:
    bool connect(Database &db, const QString &database)
    {
        const apptest::ServerLogin l = serverLoginFor(engine());
        return ConnectDataBase(db, l.server, l.user, database, l.password);
    }
    void addAccountSet(Database &reg, int no, const QString &dbName, int versionFlag, int hidden)
    {
        reg.exec(QStringLiteral("INSERT INTO AccountInfo (AccountNo, AccountName, DBName, VersionFlag, HideFlag) "
                                "VALUES (:no, :name, :db, :v, :h)"),
                 {{QStringLiteral("no"), no},
                  {QStringLiteral("name"), QString(QStringLiteral("帐套") + dbName)},
                  {QStringLiteral("db"), dbName},
                  {QStringLiteral("v"), versionFlag},
                  {QStringLiteral("h"), hidden}});
    }
};

TEST_P(ConnectionTest, TheRegisterIsCreatedWhenMissing)
{
    // Gives this test a register name of its own, so the register made below starts out missing
    // and is dropped at the end.
    ScratchRegister scratchRegister(engine());
    if (engine() == Engine::Sqlite)
        EXPECT_FALSE(QFileInfo::exists(QDir(paths::dataFolder()).filePath(registerDatabaseName() + QStringLiteral(".db"))));

    RegisterService reg;
    const apptest::ServerLogin l = serverLoginFor(engine());
    ASSERT_TRUE(reg.open(l.server, l.user, l.password));
    if (engine() == Engine::Sqlite)
        EXPECT_TRUE(QFileInfo::exists(QDir(paths::dataFolder()).filePath(registerDatabaseName() + QStringLiteral(".db"))));
    EXPECT_TRUE(reg.accountSets().isEmpty());
    EXPECT_FALSE(CheckAccountDB(reg.db())); // the register has no operators
    addAccountSet(reg.db(), 1, QStringLiteral("VoDe19"), 19, 0);
    addAccountSet(reg.db(), 2, QStringLiteral("Hidden"), 19, 1);
    addAccountSet(reg.db(), 3, QStringLiteral("Other"), 18, 0);

    // Opened again, the register is found, not made anew.
    RegisterService again;
    ASSERT_TRUE(again.open(l.server, l.user, l.password));
    // Of the three rows, Hidden has HideFlag 1 and Other has VersionFlag 18, and only VoDe19 is
    // listed.
    const QList<AccountSet> sets = again.accountSets();
    ASSERT_EQ(sets.size(), 1);
    EXPECT_EQ(sets[0].DBName, QStringLiteral("VoDe19"));
    // Neither field was inserted, so both values come from defaults.
    EXPECT_EQ(sets[0].GetBillType, 1);
    EXPECT_EQ(sets[0].CPriceX, Decimal(1));
    // A hidden account set is still found by its number.
    ASSERT_TRUE(again.accountSet(2).has_value());
    EXPECT_TRUE(again.accountSet(2)->HideFlag);

    // Without a database name: the server's own database.
    Database server;
    ASSERT_TRUE(connect(server, QString()));
    EXPECT_FALSE(CheckAccountDB(server));
}

TEST_P(ConnectionTest, AFailedConnectLeavesTheConnectionClosed)
{
    ASSERT_TRUE(shared().isOpen());
    // The connection was open before; a failed connect leaves it closed instead of where it was.
    EXPECT_FALSE(connect(shared(), QStringLiteral("NoSuchAccountSet")));
    EXPECT_FALSE(shared().isOpen());
    EXPECT_FALSE(ConnectDataBase(shared(), QStringLiteral("127.0.0.1:1"), QStringLiteral("sa"), QStringLiteral("msdb"), {}));

    const apptest::ServerLogin l = serverLoginFor(engine());
    EXPECT_TRUE(TestConnection(l.server, l.user, l.password, QString()));
    EXPECT_FALSE(TestConnection(QStringLiteral("127.0.0.1:1"), QStringLiteral("sa"), QString(), QString()));
}

TEST_P(ConnectionTest, UseDataBaseReconnectsAndFallsBack)
{
    // Another database of the same server, reached by its name.
    QString other = QStringLiteral("postgres");
    // Postgres already has a database named postgres; SQLite needs one created first.
    if (engine() == Engine::Sqlite) {
        other = QStringLiteral("Other");
        Database::createDatabase(settingsForDatabase(shared().settings(), other));
    }
    const ConnectionSettings account = shared().settings();
    ASSERT_TRUE(UseDataBase(shared(), other));
    EXPECT_FALSE(CheckAccountDB(shared()));
    // The failed switch leaves the connection open on Other, the database it was on, not on the
    // account set.
    EXPECT_FALSE(UseDataBase(shared(), QStringLiteral("NoSuchAccountSet")));
    ASSERT_TRUE(shared().isOpen()); // back where it was
    EXPECT_EQ(shared().settings().database, settingsForDatabase(account, other).database);
    shared().open(account);
    EXPECT_TRUE(CheckAccountDB(shared()));
}

TEST_P(ConnectionTest, DropDataBaseRemovesAnotherDatabase)
{
    const QString victim = QStringLiteral("JyDrop_%1").arg(QCoreApplication::applicationPid());
    const ConnectionSettings target = settingsForDatabase(shared().settings(), victim);
    Database::createDatabase(target); // mixed case, as account sets are named
    {
        Database onIt;
        onIt.open(target);
        // The database a connection is on cannot be dropped through it; the call throws and the
        // connection stays open.
        EXPECT_THROW(DropDataBase(onIt, victim), DbError); // never the one it is on
        EXPECT_TRUE(onIt.isOpen());
    }
    EXPECT_TRUE(DropDataBase(shared(), victim));
    EXPECT_FALSE(Database::databaseExists(target));
    // Dropping a database that no longer exists still returns true.
    EXPECT_TRUE(DropDataBase(shared(), victim)); // gone already
}

TEST_P(ConnectionTest, AccountDatabaseProbeAndVersion)
{
    EXPECT_TRUE(CheckAccountDB(shared()));
    // An empty XTUpgrade gives an empty version; the two rows below give 1.05.
    EXPECT_EQ(GetDBVersion(shared()), QString());
    shared().exec(QStringLiteral("INSERT INTO XTUpgrade (UpgradeID, CurrVersion) VALUES (1, 1), (2, 1.05)"));
    EXPECT_EQ(GetDBVersion(shared()), QStringLiteral("1.05"));
    EXPECT_EQ(GetVersionName(19), QStringLiteral("卓程版"));
    shared().close();
    // On a closed connection the check returns false; it does not throw.
    EXPECT_FALSE(CheckAccountDB(shared()));
}

JY_BOTH_ENGINES(ConnectionTest);

} // namespace
