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
    const QList<AccountSet> sets = again.accountSets();
    ASSERT_EQ(sets.size(), 1);
    EXPECT_EQ(sets[0].DBName, QStringLiteral("VoDe19"));
    EXPECT_EQ(sets[0].GetBillType, 1);
    EXPECT_EQ(sets[0].CPriceX, Decimal(1));
    ASSERT_TRUE(again.accountSet(2).has_value());
    EXPECT_TRUE(again.accountSet(2)->HideFlag);
}

TEST_P(ConnectionTest, AFailedConnectLeavesTheConnectionClosed)
{
    ScratchRegister scratchRegister(engine());
    Database db;
    ASSERT_TRUE(connect(db, registerDatabaseName()));
    EXPECT_FALSE(connect(db, QStringLiteral("NoSuchAccountSet")));
    EXPECT_FALSE(db.isOpen());
    EXPECT_FALSE(ConnectDataBase(db, QStringLiteral("127.0.0.1:1"), QStringLiteral("sa"), QStringLiteral("msdb"), {}));

    const apptest::ServerLogin l = serverLoginFor(engine());
    EXPECT_TRUE(TestConnection(l.server, l.user, l.password, QString()));
    EXPECT_FALSE(TestConnection(QStringLiteral("127.0.0.1:1"), QStringLiteral("sa"), QString(), QString()));
}

TEST_P(ConnectionTest, UseDataBaseReconnectsAndFallsBack)
{
    ScratchRegister scratchRegister(engine());
    Database db;
    ASSERT_TRUE(connect(db, registerDatabaseName()));
    if (engine() == Engine::Postgres) {
        ASSERT_TRUE(UseDataBase(db, scratch().name()));
        EXPECT_TRUE(CheckAccountDB(db));
        ASSERT_TRUE(UseDataBase(db, registerDatabaseName()));
    }
    EXPECT_FALSE(CheckAccountDB(db));
    EXPECT_FALSE(UseDataBase(db, QStringLiteral("NoSuchAccountSet")));
    ASSERT_TRUE(db.isOpen()); // back on the register
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT count(*) FROM AccountInfo")).toInt(), 0);
}

TEST_P(ConnectionTest, DropDataBaseRemovesAnotherDatabase)
{
    ScratchRegister scratchRegister(engine());
    const QString victim = QStringLiteral("JyDrop_%1").arg(QCoreApplication::applicationPid());
    Database db;
    ASSERT_TRUE(connect(db, registerDatabaseName()));
    Database::createDatabase(settingsForDatabase(db.settings(), victim)); // mixed case, as account sets are named
    EXPECT_TRUE(DropDataBase(db, victim));
    EXPECT_FALSE(connect(db, victim));
    ASSERT_TRUE(connect(db, registerDatabaseName()));
    EXPECT_TRUE(DropDataBase(db, victim));                           // gone already
    EXPECT_THROW(DropDataBase(db, registerDatabaseName()), DbError); // in use
    EXPECT_TRUE(db.isOpen());
}

TEST_P(ConnectionTest, AccountDatabaseProbeAndVersion)
{
    EXPECT_TRUE(CheckAccountDB(shared()));
    EXPECT_EQ(GetDBVersion(shared()), QString());
    shared().exec(QStringLiteral("INSERT INTO XTUpgrade (UpgradeID, CurrVersion) VALUES (1, 1), (2, 1.05)"));
    EXPECT_EQ(GetDBVersion(shared()), QStringLiteral("1.05"));
    EXPECT_EQ(GetVersionName(19), QStringLiteral("卓程版"));
    shared().close();
    EXPECT_FALSE(CheckAccountDB(shared()));
}

JY_BOTH_ENGINES(ConnectionTest);

} // namespace
