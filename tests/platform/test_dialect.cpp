/*
 * Tests, run on each engine, that the dialect helpers give identical results: portable SQL
 * functions added by installFunctions, bound date parameters, the server clock, upsert, identity
 * keys with RETURNING, limit, boolean literals, case-insensitive equality and text order. The
 * fixture fills table D with one complete row and one all-NULL row, and eval runs an expression
 * against a chosen row and returns it as text.
 */
#include "platform/decimal.h"
#include "platform/dialect.h"

#include "support/dbtest.h"

using testsupport::DbTest;

namespace {

class DialectTest : public DbTest
{
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        dialect::installFunctions(db());
        // Column types for the date-time and the 18,4 decimal are taken from the engine so one
        // statement suits both.
        db().exec(QStringLiteral("CREATE TABLE D (ID INTEGER PRIMARY KEY, Day DATE, Stamp %1, Code VARCHAR(20), Qty %2)")
                      .arg(dialect::columnType(engine(), dialect::ColumnKind::DateTime),
                           dialect::columnType(engine(), dialect::ColumnKind::Decimal, 18, 4)));
        // Row 1's Day is 2024-02-28 in a leap year and its Stamp is 2024-12-31 23:30, which the
        // date cases below depend on.
        db().exec(QStringLiteral("INSERT INTO D VALUES (1, :d, :s, 'Ab', 1.5)"),
                  {{QStringLiteral("d"), QDate(2024, 2, 28)},
                   {QStringLiteral("s"), QDateTime(QDate(2024, 12, 31), QTime(23, 30, 0))}});
        // Every column of row 2 is NULL, for the null-propagation checks.
        db().exec(QStringLiteral("INSERT INTO D VALUES (2, NULL, NULL, NULL, NULL)"));
    }

    QString eval(const QString &expr, int id = 1)
    {
        // The expression is pasted into the SELECT text, while the row id is bound.
        return db().scalar(QStringLiteral("SELECT ") + expr + QStringLiteral(" FROM D WHERE ID = :id"),
                           {{QStringLiteral("id"), id}}).toString();
    }
};

TEST_P(DialectTest, PortableFunctionsAgree)
{
    struct Case
    {
        const char *expr;
        const char *expected;
    };
    // Adding 2 days to 2024-02-28 passes the 29th, giving 2024-03-01. Subtracting 59 days, Feb 28
    // being day 59 of the year, lands on 2023-12-31. days_between is second minus first in whole
    // days, ignoring the time: 1 day in February plus 306 from March to December makes 307. instr
    // counts from 1 and gives 0 when the text is absent.
    const Case cases[] = {
        {"add_days(Day, 2)", "2024-03-01"},
        {"add_days(Day, -59)", "2023-12-31"},
        {"add_days(Stamp, 1)", "2025-01-01 23:30:00"},
        {"days_between(Day, Stamp)", "307"},
        {"days_between(Stamp, Day)", "-307"},
        {"year_of(Stamp)", "2024"},
        {"month_of(Day)", "2"},
        {"day_of(Day)", "28"},
        {"date_text(Stamp)", "2024-12-31"},
        {"month_text(Day)", "2024-02"},
        {"instr(Code, 'b')", "2"},
        {"instr(Code, 'z')", "0"},
        {"lpad(CAST(ID AS VARCHAR(10)), 4, '0')", "0001"},
        {"greatest(3, 7, 5)", "7"},
        {"least(3, 7, 5)", "3"},
        {"is_numeric('12.5')", "1"},
        {"is_numeric('12a')", "0"},
        {"COALESCE(Code, '') || '-' || CAST(ID AS VARCHAR(10))", "Ab-1"},
        {"lower(Code)", "ab"},
        {"CASE WHEN Qty > 1 THEN 'big' ELSE 'small' END", "big"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(eval(QString::fromUtf8(c.expr)), QString::fromUtf8(c.expected)) << c.expr;
    // Nulls stay null.
    for (const char *e : {"add_days(Day, 1)", "days_between(Day, Stamp)", "year_of(Stamp)", "date_text(Day)"})
        EXPECT_TRUE(db().scalar(QStringLiteral("SELECT %1 FROM D WHERE ID = 2").arg(QString::fromUtf8(e))).isNull()) << e;
}

TEST_P(DialectTest, DateParametersCompareWithDateColumns)
{
    // A bound date against a DATE column, and a period over a date-time column.
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT count(*) FROM D WHERE Day BETWEEN :a AND :b"),
                          {{QStringLiteral("a"), QDate(2024, 2, 1)}, {QStringLiteral("b"), QDate(2024, 2, 28)}}).toInt(), 1);
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT count(*) FROM D WHERE date(Stamp) <= :b"),
                          {{QStringLiteral("b"), QDate(2024, 12, 31)}}).toInt(), 1);
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT add_days(:d, 3)"), {{QStringLiteral("d"), QDate(2024, 2, 27)}}).toString(),
              QStringLiteral("2024-03-01"));
}

TEST_P(DialectTest, ServerClockIsNow)
{
    const QDateTime server = dialect::serverNow(db());
    ASSERT_TRUE(server.isValid());
    // The server clock must be within two minutes of the local clock.
    EXPECT_LT(std::abs(server.secsTo(QDateTime::currentDateTime())), 120);
    EXPECT_EQ(dialect::serverDate(db()), server.date());
    const QString viaFunction = db().scalar(QStringLiteral("SELECT server_now()")).toString();
    // server_now() in SQL gives 19 characters, the length of a "YYYY-MM-DD HH:MM:SS" text.
    EXPECT_EQ(viaFunction.size(), 19);
}

TEST_P(DialectTest, UpsertInsertsThenUpdates)
{
    db().exec(QStringLiteral("CREATE TABLE S (W VARCHAR(10), G VARCHAR(10), Qty NUMERIC(18,4), PRIMARY KEY (W, G))"));
    // Parameters are named after the columns. On a key conflict the given assignment adds the
    // incoming Qty, so the three calls leave 1.5 + 2.25 - 0.75 = 3. The quote in "g'1" is bound,
    // not spliced.
    const QString add = dialect::upsert(QStringLiteral("S"), {QStringLiteral("W"), QStringLiteral("G"), QStringLiteral("Qty")},
                                        {QStringLiteral("W"), QStringLiteral("G")},
                                        {QStringLiteral("Qty = S.Qty + excluded.Qty")});
    for (const char *q : {"1.5", "2.25", "-0.75"})
        db().exec(add, {{QStringLiteral("W"), QStringLiteral("01")}, {QStringLiteral("G"), QStringLiteral("g'1")},
                        {QStringLiteral("Qty"), QVariant::fromValue(Decimal::fromString(QString::fromUtf8(q)))}});
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT Qty FROM S")).value<Decimal>(), Decimal(3));
    // Without assignments the conflicting row takes the incoming values, so Qty becomes 9 and
    // there is still one row.
    const QString replace = dialect::upsert(QStringLiteral("S"), {QStringLiteral("W"), QStringLiteral("G"), QStringLiteral("Qty")},
                                            {QStringLiteral("W"), QStringLiteral("G")});
    db().exec(replace, {{QStringLiteral("W"), QStringLiteral("01")}, {QStringLiteral("G"), QStringLiteral("g'1")},
                        {QStringLiteral("Qty"), 9}});
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT Qty FROM S")).value<Decimal>(), Decimal(9));
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT count(*) FROM S")).toInt(), 1);
}

TEST_P(DialectTest, IdentityLimitAndFlags)
{
    db().exec(QStringLiteral("CREATE TABLE I (ID %1, Name VARCHAR(10), F SMALLINT NOT NULL DEFAULT 0)")
                  .arg(dialect::identityColumn(engine())));
    // RETURNING gives the key the database assigned, and consecutive inserts get consecutive keys.
    const qint64 a = db().scalar(QStringLiteral("INSERT INTO I (Name) VALUES ('a') RETURNING ID")).toLongLong();
    // boolLiteral is spliced in as SQL text; the count below shows that true is stored as 1.
    const qint64 b = db().scalar(QStringLiteral("INSERT INTO I (Name, F) VALUES ('b', ") + dialect::boolLiteral(true)
                                 + QStringLiteral(") RETURNING ID")).toLongLong();
    EXPECT_EQ(b, a + 1);
    // limit(1) is appended after ORDER BY, so only the newest name, "b", comes back.
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT Name FROM I ORDER BY ID DESC") + dialect::limit(1)).toString(), QStringLiteral("b"));
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT count(*) FROM I WHERE COALESCE(F, 0) = 1")).toInt(), 1);
    // ciEquals makes the bound "A" match the stored "a".
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT Name FROM I WHERE ") + dialect::ciEquals(QStringLiteral("Name"), QStringLiteral(":n")),
                          {{QStringLiteral("n"), QStringLiteral("A")}}).toString(), QStringLiteral("a"));
}

TEST_P(DialectTest, TextSortsTheSameOnBothEngines)
{
    db().exec(QStringLiteral("CREATE TABLE O (S VARCHAR(10))"));
    for (const char *s : {"b", "B", "a", "客", "_", "1", "A"})
        db().exec(QStringLiteral("INSERT INTO O VALUES (:s)"), {{QStringLiteral("s"), QString::fromUtf8(s)}});
    QStringList order;
    SqlCursor c = db().query(QStringLiteral("SELECT S FROM O ORDER BY S"));
    while (c.next())
        order << c.value(0).toString();
    // Both engines must sort by code point rather than by locale: digits, then capitals, then
    // underscore, then lower case, then the CJK character.
    EXPECT_EQ(order.join(QString()), QStringLiteral("1AB_ab客"));
}

JY_BOTH_ENGINES(DialectTest);

} // namespace
