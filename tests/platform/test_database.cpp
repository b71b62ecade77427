/*
 * Runs parameterised tests of the Database wrapper against SQLite and PostgreSQL, plus
 * engine-independent tests of opening and of whole-database management. The tests check value
 * binding and quoting, how values come back, how engine errors map to ErrorClass values,
 * transactions and savepoints, retry, and statement counting. Each DatabaseTest case starts from a
 * fresh schema built in SetUp on the connection that DbTest provides. Some cases open second
 * connections or threads to provoke locking conflicts.
 */
#include "platform/database.h"
#include "platform/decimal.h"
#include "platform/sqltext.h"

#include "support/dbtest.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QFile>

#include <atomic>
#include <chrono>
#include <thread>

using testsupport::DbTest;

namespace {

// The fixture schema has a case-insensitive unique index on T.Code, a CHECK on Flag and a foreign
// key from C to T. Between them they can provoke every constraint error class.
class DatabaseTest : public DbTest
{
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        // Flag is NOT NULL with a default, so inserts that omit it still pass the CHECK.
        db().exec(QStringLiteral("CREATE TABLE T (ID INTEGER PRIMARY KEY, Code VARCHAR(40), Name VARCHAR(100), "
                                 "Amount NUMERIC(18,4), Flag SMALLINT NOT NULL DEFAULT 0 CHECK (Flag IN (0,1)))"));
        // The uniqueness is on lower(Code), so 'AbC' and 'abc' collide even though the column
        // itself is case-sensitive.
        db().exec(QStringLiteral("CREATE UNIQUE INDEX UX_T_Code_CI ON T (lower(Code))"));
        db().exec(QStringLiteral("CREATE TABLE C (ID INTEGER PRIMARY KEY, TID INTEGER NOT NULL REFERENCES T (ID))"));
    }

    // All three values go in as named bound parameters, so quotes or colons inside code or name
    // are never parsed as SQL.
    void insert(int id, const QString &code, const QString &name = {})
    {
        db().exec(QStringLiteral("INSERT INTO T (ID, Code, Name) VALUES (:id, :code, :name)"),
                  {{QStringLiteral("id"), id}, {QStringLiteral("code"), code}, {QStringLiteral("name"), name}});
    }

    int count()
    {
        return db().scalar(QStringLiteral("SELECT count(*) FROM T")).toInt();
    }

    // Returns the class of the DbError thrown by the statement, or None when it succeeds. A
    // successful statement therefore fails the comparison instead of passing silently.
    ErrorClass failureOf(const QString &sql)
    {
        try {
            db().exec(sql);
        } catch (const DbError &e) {
            return e.errorClass();
        }
        return ErrorClass::None;
    }
};

TEST_P(DatabaseTest, AwkwardValuesRoundTripThroughEveryPath)
{
    // These values contain quotes, LIKE wildcards, a backslash, text that looks like a parameter
    // name, leading and trailing spaces, and the empty string.
    const QStringList values = {
        QStringLiteral("O'Neil"),          QStringLiteral("50%"),           QStringLiteral("a_b"),
        QStringLiteral("'; DROP TABLE T; --"), QStringLiteral("back\\slash"), QStringLiteral("客户'名称"),
        QStringLiteral("::text"),          QStringLiteral(":name"),         QStringLiteral("  spaced  "),
        QStringLiteral("\"quoted\""),      QStringLiteral("%_%"),           QStringLiteral(""),
    };
    int id = 0;
    for (const QString &v : values) {
        ++id;
        // Codes are c1, c2 and so on, so the unique index on Code never fires here.
        insert(id, QStringLiteral("c%1").arg(id), v);
    }
    id = 0;
    for (const QString &v : values) {
        ++id;
        // bound parameter
        EXPECT_EQ(db().scalar(QStringLiteral("SELECT ID FROM T WHERE Name = :v"), {{QStringLiteral("v"), v}}).toInt(), id) << qPrintable(v);
        // the quoting routine
        EXPECT_EQ(db().scalar(QStringLiteral("SELECT ID FROM T WHERE Name = ") + sqltext::quoteLiteral(v)).toInt(), id) << qPrintable(v);
        // a LIKE that must match the value literally, and only it
        SqlCursor c = db().query(QStringLiteral("SELECT ID, Name FROM T WHERE Name LIKE :p") + sqltext::likeEscapeClause(),
                                 {{QStringLiteral("p"), sqltext::escapeLike(v)}});
        ASSERT_TRUE(c.next()) << qPrintable(v);
        EXPECT_EQ(c.value(QStringLiteral("name")).toString(), v);
        // Column 0 is read by position and the name column by a lower-case name, so lookup by name
        // does not depend on case.
        EXPECT_EQ(c.value(0).toLongLong(), id);
        EXPECT_FALSE(c.next()) << qPrintable(v);
    }
    EXPECT_EQ(count(), values.size());
    // An empty string is not a null.
    EXPECT_FALSE(db().scalar(QStringLiteral("SELECT Name FROM T WHERE Name = ''")).isNull());
    // A default-constructed QVariant binds as SQL NULL, unlike the empty string checked just
    // above.
    db().exec(QStringLiteral("UPDATE T SET Name = :n WHERE ID = 1"), {{QStringLiteral("n"), QVariant()}});
    EXPECT_TRUE(db().scalar(QStringLiteral("SELECT Name FROM T WHERE ID = 1")).isNull());
}

TEST_P(DatabaseTest, ValuesComeBackNormalised)
{
    db().exec(QStringLiteral("CREATE TABLE V (D DATE, DT TIMESTAMP, N NUMERIC(18,2), I INTEGER, F SMALLINT)"));
    db().exec(QStringLiteral("INSERT INTO V VALUES (:d, :dt, :n, :i, :f)"),
              {{QStringLiteral("d"), QDate(2024, 5, 15)},
               {QStringLiteral("dt"), QDateTime(QDate(2024, 5, 15), QTime(10, 1, 2))},
               {QStringLiteral("n"), QVariant::fromValue(Decimal::fromString(u"12.3"))},
               {QStringLiteral("i"), 7},
               {QStringLiteral("f"), true}});
    // The query mixes plain columns, a computed expression and an aggregate, so each kind of
    // result column passes through the normalising code.
    SqlCursor c = db().query(QStringLiteral("SELECT D, DT, N, I, F, N * 2 AS N2, count(*) AS Cnt FROM V GROUP BY D, DT, N, I, F"));
    ASSERT_TRUE(c.next());
    EXPECT_EQ(c.value(QStringLiteral("d")).toString(), QStringLiteral("2024-05-15"));
    EXPECT_EQ(c.value(QStringLiteral("dt")).toString(), QStringLiteral("2024-05-15 10:01:02"));
    // A column's value carries the column's scale on both engines.
    EXPECT_EQ(c.value(QStringLiteral("n")).value<Decimal>().toString(), QStringLiteral("12.30"));
    // Compared as Decimal values rather than text, so the test does not fix the scale of a
    // computed expression.
    EXPECT_EQ(c.value(QStringLiteral("n2")).value<Decimal>(), Decimal::fromString(u"24.6"));
    // Integer columns come back as qint64 on both engines.
    EXPECT_EQ(c.value(QStringLiteral("i")).metaType().id(), QMetaType::LongLong);
    EXPECT_EQ(c.value(QStringLiteral("f")).toInt(), 1);
    EXPECT_EQ(c.columnKind(c.columnIndex(QStringLiteral("N"))), FieldKind::Decimal);
    EXPECT_EQ(c.columnKind(c.columnIndex(QStringLiteral("F"))), FieldKind::Integer);
    // Date columns are reported as Text kind, consistent with the date read back as a string
    // above.
    EXPECT_EQ(c.columnKind(c.columnIndex(QStringLiteral("D"))), FieldKind::Text);
    EXPECT_EQ(c.value(QStringLiteral("cnt")).toInt(), 1);
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT N FROM V")).value<Decimal>().toString(), QStringLiteral("12.30"));
}

TEST_P(DatabaseTest, ErrorClassesAreRecognised)
{
    insert(1, QStringLiteral("AbC"));
    // 'abc' clashes with the existing 'AbC' only through the lower(Code) index.
    EXPECT_EQ(failureOf(QStringLiteral("INSERT INTO T (ID, Code) VALUES (2, 'abc')")), ErrorClass::Unique);
    // A duplicate primary key is classed as Unique as well.
    EXPECT_EQ(failureOf(QStringLiteral("INSERT INTO T (ID, Code) VALUES (1, 'x')")), ErrorClass::Unique);
    EXPECT_EQ(failureOf(QStringLiteral("INSERT INTO C (ID, TID) VALUES (1, 99)")), ErrorClass::ForeignKey);
    EXPECT_EQ(failureOf(QStringLiteral("INSERT INTO C (ID, TID) VALUES (1, NULL)")), ErrorClass::NotNull);
    EXPECT_EQ(failureOf(QStringLiteral("INSERT INTO T (ID, Code, Flag) VALUES (3, 'y', 2)")), ErrorClass::Check);
    db().exec(QStringLiteral("INSERT INTO C (ID, TID) VALUES (1, 1)"));
    // Deleting a parent row that C still references is a ForeignKey failure, the same class as
    // inserting a dangling reference.
    EXPECT_EQ(failureOf(QStringLiteral("DELETE FROM T WHERE ID = 1")), ErrorClass::ForeignKey);
    EXPECT_EQ(failureOf(QStringLiteral("SELEC nonsense")), ErrorClass::Other);
    try {
        db().exec(QStringLiteral("INSERT INTO T (ID, Code) VALUES (9, 'ABC')"));
        FAIL();
    } catch (const DbError &e) {
        EXPECT_FALSE(e.message().isEmpty());
        // A constraint violation is not retryable: repeating the statement would fail the same
        // way.
        EXPECT_FALSE(e.isRetryable());
        EXPECT_TRUE(e.sql().contains(QStringLiteral("INSERT INTO T")));
    }
    // A cached statement reports its next failure too.
    for (int i = 0; i < 2; ++i)
        EXPECT_THROW(insert(1, QStringLiteral("dup")), DbError);
}

TEST_P(DatabaseTest, WriterConflictsAreRetryable)
{
    insert(1, QStringLiteral("a"));
    auto other = secondConnection();
    // On SQLite, the other connection holds a write transaction open. A connection with a 50 ms
    // busy timeout is then refused when its own Transaction constructor begins.
    if (engine() == Engine::Sqlite) {
        ConnectionSettings s = scratch().settings();
        s.busyTimeoutMs = 50;
        Database impatient;
        impatient.open(s);
        Transaction hold(*other);
        try {
            Transaction t(impatient);
            FAIL() << "a second writer began";
        } catch (const DbError &e) {
            EXPECT_EQ(e.errorClass(), ErrorClass::Busy);
            EXPECT_TRUE(e.isRetryable());
        }
        // The PostgreSQL conflicts below do not apply to SQLite.
        return;
    }
    // Lock wait cut short.
    other->exec(QStringLiteral("BEGIN"));
    other->exec(QStringLiteral("UPDATE T SET Name = 'x' WHERE ID = 1"));
    db().exec(QStringLiteral("SET lock_timeout = '50ms'"));
    EXPECT_EQ(failureOf(QStringLiteral("UPDATE T SET Name = 'y' WHERE ID = 1")), ErrorClass::Busy);
    other->exec(QStringLiteral("ROLLBACK"));
    // 0 turns lock_timeout off again, so the waits that follow block until their conflict is
    // resolved.
    db().exec(QStringLiteral("SET lock_timeout = 0"));
    // Serialization failure.
    db().exec(QStringLiteral("BEGIN ISOLATION LEVEL REPEATABLE READ"));
    db().scalar(QStringLiteral("SELECT Name FROM T WHERE ID = 1"));
    other->exec(QStringLiteral("UPDATE T SET Name = 'z' WHERE ID = 1"));
    try {
        db().exec(QStringLiteral("UPDATE T SET Name = 'w' WHERE ID = 1"));
        FAIL();
    } catch (const DbError &e) {
        EXPECT_EQ(e.errorClass(), ErrorClass::Serialization);
        EXPECT_TRUE(e.isRetryable());
    }
    db().exec(QStringLiteral("ROLLBACK"));
    // Deadlock: each side holds one row and wants the other's. The main side
    // waits until the other holds its row, so the order never depends on load.
    insert(2, QStringLiteral("b"));
    // The settings are copied before the thread starts, and the thread opens its own Database.
    const ConnectionSettings settings = scratch().settings();
    db().exec(QStringLiteral("BEGIN"));
    db().exec(QStringLiteral("UPDATE T SET Name = 'a' WHERE ID = 1"));
    ErrorClass threadResult = ErrorClass::None;
    // Atomic because the main thread polls it while the worker sets it.
    std::atomic<bool> holdsRow2{false};
    std::thread t([&] {
        Database d2;
        d2.open(settings);
        try {
            d2.exec(QStringLiteral("BEGIN"));
            d2.exec(QStringLiteral("UPDATE T SET Name = 'b' WHERE ID = 2"));
            holdsRow2 = true;
            // The sleep gives the main connection time to block on row 2 before this side asks for
            // row 1, which closes the cycle.
            d2.exec(QStringLiteral("SELECT pg_sleep(0.3)"));
            d2.exec(QStringLiteral("UPDATE T SET Name = 'b' WHERE ID = 1"));
            d2.exec(QStringLiteral("COMMIT"));
        } catch (const DbError &e) {
            threadResult = e.errorClass();
        }
    });
    while (!holdsRow2)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    ErrorClass mine = ErrorClass::None;
    try {
        db().exec(QStringLiteral("UPDATE T SET Name = 'a' WHERE ID = 2"));
        db().exec(QStringLiteral("COMMIT"));
    } catch (const DbError &e) {
        mine = e.errorClass();
        // Rolling back releases the main side's locks, so the worker can finish before join.
        db().exec(QStringLiteral("ROLLBACK"));
    }
    t.join();
    // The engine picks one side as the deadlock victim, and either may be chosen.
    EXPECT_TRUE(mine == ErrorClass::Deadlock || threadResult == ErrorClass::Deadlock)
        << errorClassName(mine).toStdString() << " " << errorClassName(threadResult).toStdString();
}

TEST_P(DatabaseTest, LostConnectionIsRecognised)
{
    if (engine() == Engine::Postgres) {
        // Terminating this connection's own backend from an admin connection simulates a
        // server-side disconnect.
        const qint64 pid = db().scalar(QStringLiteral("SELECT pg_backend_pid()")).toLongLong();
        auto admin = std::make_unique<Database>();
        admin->open(testsupport::postgresAdminSettings());
        admin->exec(QStringLiteral("SELECT pg_terminate_backend(:p)"), {{QStringLiteral("p"), pid}});
        try {
            db().scalar(QStringLiteral("SELECT 1"));
            FAIL();
        } catch (const DbError &e) {
            EXPECT_EQ(e.errorClass(), ErrorClass::ConnectionLost) << qPrintable(e.message());
        }
    }
    // On either engine, a statement on a connection the caller closed is also classed as
    // ConnectionLost.
    db().close();
    try {
        db().exec(QStringLiteral("SELECT 1"));
        FAIL();
    } catch (const DbError &e) {
        EXPECT_EQ(e.errorClass(), ErrorClass::ConnectionLost);
    }
}

TEST_P(DatabaseTest, TransactionsCommitRollBackAndNest)
{
    {
        Transaction t(db());
        insert(1, QStringLiteral("a"));
        t.commit();
    }
    EXPECT_EQ(count(), 1);
    try {
        // The exception leaves the scope without a commit, so the Transaction destructor rolls
        // back the insert of ID 2.
        Transaction t(db());
        insert(2, QStringLiteral("b"));
        throw std::runtime_error("abandon");
    } catch (const std::runtime_error &) {
    }
    EXPECT_EQ(count(), 1);
    EXPECT_EQ(db().transactionDepth(), 0);
    {
        Transaction outer(db());
        insert(3, QStringLiteral("c"));
        {
            // A Transaction opened while another is active nests, and the depth counts both.
            Transaction inner(db());
            insert(4, QStringLiteral("d"));
            EXPECT_EQ(db().transactionDepth(), 2);
            // inner rolled back by leaving scope
        }
        {
            Transaction inner(db());
            insert(5, QStringLiteral("e"));
            inner.commit();
        }
        // A failing statement inside a savepoint leaves the outer work usable.
        try {
            // 'A' collides case-insensitively with code 'a' of ID 1. The insert throws before the
            // commit, so only this inner level is undone and the outer transaction stays usable.
            Transaction inner(db());
            insert(6, QStringLiteral("A"));
            inner.commit();
        } catch (const DbError &e) {
            EXPECT_EQ(e.errorClass(), ErrorClass::Unique);
        }
        outer.commit();
    }
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT count(*) FROM T WHERE ID IN (3, 5)")).toInt(), 2);
    // IDs 1, 3 and 5 remain: 2 was abandoned, 4 was rolled back and 6 failed.
    EXPECT_EQ(count(), 3);
    // Work in one transaction is invisible to another connection until commit.
    auto other = secondConnection();
    {
        Transaction t(db());
        insert(7, QStringLiteral("g"));
        // The other connection still counts 3 because the insert of ID 7 is uncommitted.
        EXPECT_EQ(other->scalar(QStringLiteral("SELECT count(*) FROM T")).toInt(), 3);
        t.commit();
    }
    EXPECT_EQ(other->scalar(QStringLiteral("SELECT count(*) FROM T")).toInt(), 4);
}

TEST_P(DatabaseTest, RetryRepeatsOnlyRetryableFailures)
{
    int calls = 0;
    // The first two calls throw a retryable Serialization error, and the third does the work. That
    // gives three calls in all.
    withRetry(db(), [&] {
        ++calls;
        if (calls < 3)
            throw DbError(ErrorClass::Serialization, QStringLiteral("try again"));
        Transaction t(db());
        insert(1, QStringLiteral("a"));
        t.commit();
    });
    EXPECT_EQ(calls, 3);
    calls = 0;
    // Duplicate ID 1 is a Unique error, which is not retryable, so withRetry rethrows after one
    // call.
    EXPECT_THROW(withRetry(db(), [&] { ++calls; insert(1, QStringLiteral("x")); }), DbError);
    EXPECT_EQ(calls, 1);
}

TEST_P(DatabaseTest, CaseInsensitiveLookupUsesTheIndex)
{
    insert(1, QStringLiteral("AbC-1"), QStringLiteral("甲"));
    insert(2, QStringLiteral("xyz"), QStringLiteral("乙"));
    // Exact case, all lower case and all upper case all find ID 1, because both sides of the
    // comparison are lowered.
    for (const QString &probe : {QStringLiteral("abc-1"), QStringLiteral("ABC-1"), QStringLiteral("AbC-1")})
        EXPECT_EQ(db().scalar(QStringLiteral("SELECT ID FROM T WHERE lower(Code) = lower(:c)"),
                              {{QStringLiteral("c"), probe}}).toInt(), 1);
    QString plan;
    if (engine() == Engine::Sqlite) {
        // SQLite's EXPLAIN QUERY PLAN puts its detail text in column 3, and the rows are joined to
        // search for the index name.
        SqlCursor c = db().query(QStringLiteral("EXPLAIN QUERY PLAN SELECT ID FROM T WHERE lower(Code) = lower(:c)"),
                                 {{QStringLiteral("c"), QStringLiteral("x")}});
        while (c.next())
            plan += c.value(3).toString();
    } else {
        // With two rows the planner would prefer a sequential scan. Disabling it makes the plan
        // show whether the expression index can be used at all.
        db().exec(QStringLiteral("SET enable_seqscan = off"));
        SqlCursor c = db().query(QStringLiteral("EXPLAIN SELECT ID FROM T WHERE lower(Code) = lower('x')"));
        while (c.next())
            plan += c.value(0).toString();
    }
    EXPECT_TRUE(plan.contains(QStringLiteral("UX_T_Code_CI"), Qt::CaseInsensitive)) << qPrintable(plan);
}

TEST_P(DatabaseTest, StatementsAreCounted)
{
    db().resetStatementCount();
    insert(1, QStringLiteral("a"));
    db().scalar(QStringLiteral("SELECT count(*) FROM T"));
    db().query(QStringLiteral("SELECT * FROM T"));
    // The exec, the scalar and the query each count one, even though the cursor is never read.
    EXPECT_EQ(db().statementCount(), 3u);
}

JY_BOTH_ENGINES(DatabaseTest);

// Opening what is not a sound database gives a clear reason, never a crash.
TEST(DatabaseOpen, BadTargetsGiveReasons)
{
    const QString folder = testsupport::scratchFolder(QStringLiteral("open"));
    Database db;
    ConnectionSettings s;
    s.database = folder + QStringLiteral("/missing.db");
    QString reason;
    // The missing file is not created because createIfMissing is off, and tryOpen reports the
    // reason instead of throwing.
    EXPECT_FALSE(db.tryOpen(s, &reason));
    EXPECT_TRUE(reason.contains(QStringLiteral("数据库文件不存在")));

    QFile junk(folder + QStringLiteral("/junk.db"));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    // 4096 bytes of 'x' make a file that exists but is not an SQLite database.
    junk.write(QByteArray(4096, 'x'));
    junk.close();
    s.database = junk.fileName();
    try {
        db.open(s);
        FAIL();
    } catch (const DbError &e) {
        EXPECT_EQ(e.errorClass(), ErrorClass::NotADatabase) << qPrintable(e.message());
    }
    // A failed open leaves the object closed and ready to be opened again.
    EXPECT_FALSE(db.isOpen());

    s.database = folder + QStringLiteral("/ro.db");
    s.createIfMissing = true;
    db.open(s);
    db.exec(QStringLiteral("CREATE TABLE X (A INTEGER)"));
    db.close();
    // The file created above is reopened read-only, so any write fails with ReadOnly.
    s.readOnly = true;
    db.open(s);
    try {
        db.exec(QStringLiteral("INSERT INTO X VALUES (1)"));
        FAIL();
    } catch (const DbError &e) {
        EXPECT_EQ(e.errorClass(), ErrorClass::ReadOnly) << qPrintable(e.message());
    }

    ConnectionSettings pg = testsupport::postgresAdminSettings();
    pg.host = QStringLiteral("127.0.0.1");
    pg.port = 1; // nothing listens here
    // Caps the connection attempt at two seconds, so the test does not hang on an unreachable
    // port.
    pg.connectTimeout = 2;
    try {
        db.open(pg);
        FAIL();
    } catch (const DbError &e) {
        EXPECT_EQ(e.errorClass(), ErrorClass::CannotConnect);
        EXPECT_FALSE(e.message().isEmpty());
    }
    pg = testsupport::postgresAdminSettings();
    pg.database = QStringLiteral("no_such_database_here");
    EXPECT_FALSE(db.tryOpen(pg, &reason));
    // The reason for a missing server-side database names that database.
    EXPECT_TRUE(reason.contains(QStringLiteral("no_such_database_here"))) << qPrintable(reason);
}

TEST(DatabaseOpen, ServerNameChoosesTheEngine)
{
    struct Case
    {
        const char *server;
        Engine engine;
        const char *host;
        int port;
    };
    // An empty server, '.', or '.' with surrounding spaces selects SQLite, whose database becomes
    // data folder + '/' + name + '.db'. Any other value is a PostgreSQL host with an optional
    // ':port', where no port gives 0.
    const Case cases[] = {
        {"", Engine::Sqlite, "", 0},
        {".", Engine::Sqlite, "", 0},
        {" . ", Engine::Sqlite, "", 0},
        {"dbhost", Engine::Postgres, "dbhost", 0},
        {"dbhost:5433", Engine::Postgres, "dbhost", 5433},
        {"10.0.0.5:6000", Engine::Postgres, "10.0.0.5", 6000},
        {"/run/postgresql", Engine::Postgres, "/run/postgresql", 0},
    };
    for (const Case &c : cases) {
        const auto s = ConnectionSettings::forServer(QString::fromUtf8(c.server), QStringLiteral("sa"),
                                                     QStringLiteral("pw"), QStringLiteral("MSDB"),
                                                     QStringLiteral("/opt/app/Data"));
        EXPECT_EQ(s.engine, c.engine) << c.server;
        EXPECT_EQ(s.host, QString::fromUtf8(c.host)) << c.server;
        EXPECT_EQ(s.port, c.port) << c.server;
        if (c.engine == Engine::Sqlite)
            EXPECT_EQ(s.database, QStringLiteral("/opt/app/Data/MSDB.db"));
        else
            EXPECT_EQ(s.database, QStringLiteral("MSDB"));
    }
}

} // namespace

namespace {

class WholeDatabaseTest : public ::testing::TestWithParam<Engine>
{
protected:
    ConnectionSettings settingsFor(const QString &name)
    {
        // SQLite databases are files in a scratch folder.
        if (GetParam() == Engine::Sqlite) {
            ConnectionSettings s;
            s.database = testsupport::scratchFolder(QStringLiteral("whole")) + u'/' + name + QStringLiteral(".db");
            return s;
        }
        ConnectionSettings s = testsupport::postgresAdminSettings();
        // PostgreSQL names get the process id appended, so concurrent test processes on one server
        // do not collide.
        s.database = name + QStringLiteral("_%1").arg(QCoreApplication::applicationPid());
        return s;
    }
};

TEST_P(WholeDatabaseTest, CreateUseAndDrop)
{
    const ConnectionSettings s = settingsFor(QStringLiteral("Kelmo_Test"));
    EXPECT_FALSE(Database::databaseExists(s));
    Database::createDatabase(s);
    EXPECT_TRUE(Database::databaseExists(s));
    try {
        // Creating an existing database again is reported as Unique.
        Database::createDatabase(s);
        FAIL() << "an existing database was created again";
    } catch (const DbError &e) {
        EXPECT_EQ(e.errorClass(), ErrorClass::Unique);
    }
    {
        Database db;
        db.open(s);
        db.exec(QStringLiteral("CREATE TABLE X (A INTEGER)"));
        db.exec(QStringLiteral("INSERT INTO X VALUES (1)"));
        // The expected result keeps 'Ä': in a database made by createDatabase, lower folds only
        // the ASCII letter, on both engines.
        EXPECT_EQ(db.scalar(QStringLiteral("SELECT lower('ÄB')")).toString(), QStringLiteral("Äb"));
    }
    Database::dropDatabase(s);
    EXPECT_FALSE(Database::databaseExists(s));
    if (GetParam() == Engine::Postgres) {
        ConnectionSettings bad = s;
        // A name containing SQL must be refused with a DbError, not run as a second statement.
        bad.database = QStringLiteral("x; DROP DATABASE postgres");
        EXPECT_THROW(Database::createDatabase(bad), DbError);
    }
}

JY_BOTH_ENGINES(WholeDatabaseTest);

} // namespace
