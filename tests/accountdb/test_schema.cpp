/*
 * Tests the schema builder with a small two-table schema and a view. It covers installing the
 * schema on each engine, the constraints and defaults the schema declares, decimal columns rounded
 * to their declared scale, and the DDL text each engine receives. SchemaTest hands sampleSchema to
 * the DbTest base through schemaToInstall. Two further tests check the register schema's
 * AccountInfo table.
 */
#include "accountdb/schema.h"
#include "platform/decimal.h"

#include "support/dbtest.h"

using testsupport::DbTest;

namespace {

const schema::Schema &sampleSchema()
{
    // Built once on first use and shared by every test; version 3 is what installedVersion must
    // report.
    static const schema::Schema s = [] {
        schema::Schema x(3);
        // Declared child first: install orders by references.
        x.table(QStringLiteral("Line"))
            .identity(QStringLiteral("ID"))
            .text(QStringLiteral("GoodsNo"), 20).notNull()
            .decimal(QStringLiteral("Qty"), 4)
            .decimal(QStringLiteral("Amount"), 2)
            .references({QStringLiteral("GoodsNo")}, QStringLiteral("Goods"), {QStringLiteral("GoodsNo")});
        // GoodsCode is unique without regard to case, which ConstraintsAreEnforced checks.
        x.table(QStringLiteral("Goods"))
            .text(QStringLiteral("GoodsNo"), 20).notNull()
            .text(QStringLiteral("GoodsCode"), 30).notNull()
            .text(QStringLiteral("GoodsName"), 60)
            .flag(QStringLiteral("StopFlag"))
            .dateTime(QStringLiteral("CreateDate")).defNow()
            .primaryKey({QStringLiteral("GoodsNo")})
            .uniqueCi({QStringLiteral("GoodsCode")});
        // The LEFT JOIN with COALESCE gives goods with no lines an Amount of 0 instead of null.
        x.view(QStringLiteral("V_GoodsTotal"),
               QStringLiteral("SELECT g.GoodsNo, g.GoodsName, COALESCE(SUM(l.Amount), 0) AS Amount "
                              "FROM Goods g LEFT JOIN Line l ON l.GoodsNo = g.GoodsNo GROUP BY g.GoodsNo, g.GoodsName"));
        return x;
    }();
    return s;
}

class SchemaTest : public DbTest
{
protected:
    const schema::Schema *schemaToInstall() const override { return &sampleSchema(); }

    // GoodsName also takes the code, so :c is bound twice.
    void addGoods(const QString &no, const QString &code)
    {
        db().exec(QStringLiteral("INSERT INTO Goods (GoodsNo, GoodsCode, GoodsName) VALUES (:n, :c, :c)"),
                  {{QStringLiteral("n"), no}, {QStringLiteral("c"), code}});
    }
    // Quantities and amounts are passed as Decimal parsed from text, so no binary floating value
    // comes before the database's rounding.
    void addLine(const QString &goods, const char *qty, const char *amount)
    {
        db().exec(QStringLiteral("INSERT INTO Line (GoodsNo, Qty, Amount) VALUES (:g, :q, :a)"),
                  {{QStringLiteral("g"), goods},
                   {QStringLiteral("q"), QVariant::fromValue(Decimal::fromString(QString::fromUtf8(qty)))},
                   {QStringLiteral("a"), QVariant::fromValue(Decimal::fromString(QString::fromUtf8(amount)))}});
    }
};

TEST_P(SchemaTest, InstallsTablesViewsAndVersion)
{
    EXPECT_EQ(schema::Schema::installedVersion(db()), 3);
    addGoods(QStringLiteral("1111000001"), QStringLiteral("A-1"));
    // StopFlag defaults to 0, and CreateDate defaults to the current time, held as 19 characters
    // of date and time to the second.
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT StopFlag FROM Goods")).toInt(), 0);
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT CreateDate FROM Goods")).toString().size(), 19);
    addLine(QStringLiteral("1111000001"), "2", "10.5");
    // The view sums the one line's amount.
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT Amount FROM V_GoodsTotal")).value<Decimal>(), Decimal::fromString(u"10.5"));
}

TEST_P(SchemaTest, ConstraintsAreEnforced)
{
    addGoods(QStringLiteral("1111000001"), QStringLiteral("Abc"));
    // Runs fn and returns the ErrorClass of the DbError it throws, or None if it throws nothing.
    auto failure = [&](auto &&fn) {
        try {
            fn();
        } catch (const DbError &e) {
            return e.errorClass();
        }
        return ErrorClass::None;
    };
    // "ABC" collides with "Abc" under the case-insensitive unique index.
    EXPECT_EQ(failure([&] { addGoods(QStringLiteral("1111000002"), QStringLiteral("ABC")); }), ErrorClass::Unique);
    EXPECT_EQ(failure([&] { addLine(QStringLiteral("9999"), "1", "1"); }), ErrorClass::ForeignKey);
    addLine(QStringLiteral("1111000001"), "1", "1");
    // A goods row that a line still refers to cannot be deleted.
    EXPECT_EQ(failure([&] { db().exec(QStringLiteral("DELETE FROM Goods")); }), ErrorClass::ForeignKey);
    // An explicit NULL bypasses the default, so the NOT NULL flag rejects it.
    EXPECT_EQ(failure([&] { db().exec(QStringLiteral("INSERT INTO Goods (GoodsNo, GoodsCode, StopFlag) VALUES ('x', 'y', NULL)")); }),
              ErrorClass::NotNull);
}

// Each 0.005 amount is stored as 0.01, so 300 of them make 3.00, and -0.125 becomes -0.13, giving
// 3.00 - 0.13 = 2.87. Each quantity 0.33335 becomes 0.3334 at four places, so 300 of them make
// 100.02, and -0.00005 becomes -0.0001, giving 100.0199.
TEST_P(SchemaTest, DecimalsAreStoredAtTheirScaleSoSumsAgree)
{
    addGoods(QStringLiteral("g"), QStringLiteral("g"));
    // Amount has 2 places: 0.005 rounds half away to 0.01 on both engines.
    for (int i = 0; i < 300; ++i)
        addLine(QStringLiteral("g"), "0.33335", "0.005");
    addLine(QStringLiteral("g"), "-0.00005", "-0.125");
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT Amount FROM Line WHERE ID = 1")).value<Decimal>(), Decimal::fromString(u"0.01"));
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT SUM(Amount) FROM Line")).value<Decimal>(), Decimal::fromString(u"2.87"));
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT SUM(Qty) FROM Line")).value<Decimal>(), Decimal::fromString(u"100.0199"));
    // 0.01 / 3 is about 0.0033, which is stored as 0 at two places.
    db().exec(QStringLiteral("UPDATE Line SET Amount = Amount / 3 WHERE ID = 2"));
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT Amount FROM Line WHERE ID = 2")).value<Decimal>(), Decimal::fromString(u"0"));
    // 10 / 3.0 is 3.333..., which is stored as 3.33.
    db().exec(QStringLiteral("UPDATE Line SET Amount = 10 / 3.0 WHERE ID = 3"));
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT Amount FROM Line WHERE ID = 3")).value<Decimal>(), Decimal::fromString(u"3.33"));
}

JY_BOTH_ENGINES(SchemaTest);

// Checks the engine-specific DDL text: identity syntax, the time default, a case-insensitive
// unique index built on lower(), and a rounding trigger on SQLite only.
TEST(Schema, DdlFollowsEachEngine)
{
    const QString sqlite = sampleSchema().ddl(Engine::Sqlite).join(u'\n');
    const QString pg = sampleSchema().ddl(Engine::Postgres).join(u'\n');
    EXPECT_TRUE(sqlite.contains(QStringLiteral("ID INTEGER PRIMARY KEY AUTOINCREMENT")));
    EXPECT_TRUE(pg.contains(QStringLiteral("ID INTEGER GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY")));
    EXPECT_TRUE(pg.contains(QStringLiteral("CreateDate TIMESTAMP(0) DEFAULT LOCALTIMESTAMP(0)")));
    EXPECT_TRUE(sqlite.contains(QStringLiteral("StopFlag SMALLINT NOT NULL DEFAULT 0")));
    EXPECT_TRUE(pg.contains(QStringLiteral("CREATE UNIQUE INDEX UX_Goods_GoodsCode_CI ON Goods (lower(GoodsCode))")));
    // SQLite gets triggers that round Line's decimals on insert; Postgres gets none.
    EXPECT_TRUE(sqlite.contains(QStringLiteral("TR_Line_RoundIns")));
    EXPECT_FALSE(pg.contains(QStringLiteral("TRIGGER")));
    // Goods comes before the Line that references it.
    EXPECT_LT(pg.indexOf(QStringLiteral("CREATE TABLE Goods")), pg.indexOf(QStringLiteral("CREATE TABLE Line")));
}

TEST(Schema, RegisterHoldsAccountInfo)
{
    // find is given the name in lower case and still finds the table.
    const schema::Table *t = schema::registerSchema().find(QStringLiteral("accountinfo"));
    ASSERT_NE(t, nullptr);
    for (const char *c : {"AccountNo", "AccountName", "DBName", "SqlPath", "VersionFlag", "PosFlag", "UseOA", "HideFlag",
                          "StorageCountType", "GetBillType", "OrderNoLength", "MinusStorage", "UnderCostSale",
                          "PrintPrivew", "BirthAlarm", "AlarmBeforeDay", "SGetPriceType", "BuyPriceType", "CPriceX",
                          "CPriceY", "DayAlarm", "OrgDptNo"})
        EXPECT_NE(t->column(QString::fromUtf8(c)), nullptr) << c;
}

class RegisterSchemaTest : public DbTest
{
protected:
    const schema::Schema *schemaToInstall() const override { return &schema::registerSchema(); }
};

// Only the key and the names are given, so VersionFlag must come from its default, and HideFlag
// may be null or 0.
TEST_P(RegisterSchemaTest, Installs)
{
    db().exec(QStringLiteral("INSERT INTO AccountInfo (AccountNo, AccountName, DBName) VALUES (1, '卓程版(默认帐套)', 'Kelmo')"));
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT VersionFlag FROM AccountInfo")).toInt(), 19);
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT COALESCE(HideFlag, 0) FROM AccountInfo")).toInt(), 0);
}

JY_BOTH_ENGINES(RegisterSchemaTest);

} // namespace
