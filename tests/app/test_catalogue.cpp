/*
 * Tests the catalogue functions on both engines. They look up a module's SQL and its field rows in
 * XTSqlData and XTSqlField, find the key field, build an insert statement from a data set's
 * columns and run it as a batch, and pull the table name out of SQL text. The fixture seeds
 * SQLBill with two fields, inserted in reverse serial order, and SQLEmpty with neither SQL nor
 * fields. Message boxes are scripted, so the tests check the error texts shown.
 */
#include "app/catalogue.h"

#include "platform/dataset.h"

#include "support/dbtest.h"
#include "support/scripted.h"

namespace {

class CatalogueAccessTest : public testsupport::AccountDbTest
{
protected:
    void SetUp() override
    {
        AccountDbTest::SetUp();
        db().exec(QStringLiteral("INSERT INTO XTSqlData (DataNo, Name, DataSql) VALUES "
                                 "('SQLBill', '单据类型', 'SELECT BillName, PreNo FROM JBBill WHERE %s')"));
        // Serial 2 goes in first, so the field rows can only come back with BillName first if they
        // are sorted by SerialNo.
        addField(QStringLiteral("SQLBill"), 2, QStringLiteral("PreNo"), 0);
        addField(QStringLiteral("SQLBill"), 1, QStringLiteral("BillName"), 0);
        // Has a row but no DataSql and no fields, which is how the missing-SQL and missing-key
        // messages are both reached.
        db().exec(QStringLiteral("INSERT INTO XTSqlData (DataNo) VALUES ('SQLEmpty')"));
    }
    void addField(const QString &dataNo, int serial, const QString &name, int key)
    {
        db().exec(QStringLiteral("INSERT INTO XTSqlField (DataNo, SerialNo, SqFieldName, KeyFlag) VALUES (:d, :s, :n, :k)"),
                  {{QStringLiteral("d"), dataNo},
                   {QStringLiteral("s"), serial},
                   {QStringLiteral("n"), name},
                   {QStringLiteral("k"), key}});
    }

    testsupport::ScriptedMessages messages;
};

TEST_P(CatalogueAccessTest, ModuleSqlAndItsFailures)
{
    QString sql = QStringLiteral("unchanged");
    // The lowercase "sqlbill" still finds SQLBill, so the module lookup ignores case.
    EXPECT_TRUE(GetModuleSQL(db(), QStringLiteral("sqlbill"), sql));
    EXPECT_EQ(sql, QStringLiteral("SELECT BillName, PreNo FROM JBBill WHERE %s"));
    EXPECT_TRUE(messages.shown().isEmpty());

    sql = QStringLiteral("unchanged");
    // An unknown module returns false, leaves sql as it was and shows exactly one error box.
    EXPECT_FALSE(GetModuleSQL(db(), QStringLiteral("SQLNone"), sql));
    EXPECT_EQ(sql, QStringLiteral("unchanged"));
    ASSERT_EQ(messages.shown().size(), 1);
    EXPECT_EQ(messages.shown().first().caption, QStringLiteral("错误！"));
    EXPECT_EQ(messages.shown().first().icon, MessageIcon::Error);
    EXPECT_EQ(messages.lastText(), QStringLiteral("该模块没有SQL语句！"));

    // With both tables gone the lookup fails as a database error, which has its own message; sql
    // is still unchanged.
    db().exec(QStringLiteral("DROP TABLE XTSqlField"));
    db().exec(QStringLiteral("DROP TABLE XTSqlData"));
    EXPECT_FALSE(GetModuleSQL(db(), QStringLiteral("SQLBill"), sql));
    EXPECT_EQ(sql, QStringLiteral("unchanged"));
    EXPECT_EQ(messages.lastText(), QStringLiteral("存取数据库错误！"));
    DataSet fields;
    EXPECT_FALSE(OpenSqlFields(db(), QStringLiteral("SQLBill"), fields));
    EXPECT_EQ(messages.lastText(), QStringLiteral("存取数据库错误！"));
}

TEST_P(CatalogueAccessTest, ColumnRowsAndTheKeyColumn)
{
    DataSet fields;
    ASSERT_TRUE(OpenSqlFields(db(), QStringLiteral("SQLBILL"), fields));
    ASSERT_EQ(fields.recordCount(), 2);
    EXPECT_EQ(fields.field(QStringLiteral("SqFieldName")).asString(), QStringLiteral("BillName"));

    // No field has KeyFlag set, so the result is empty and one message is shown.
    EXPECT_TRUE(GetKeyFieldName(db(), QStringLiteral("SQLBill")).isEmpty());
    EXPECT_EQ(messages.texts(), QStringList({QStringLiteral("该模块的SQL语句没有设置主键！")}));
    db().exec(QStringLiteral("UPDATE XTSqlField SET KeyFlag = 1 WHERE SerialNo = 2"));
    EXPECT_EQ(GetKeyFieldName(db(), QStringLiteral("SQLBill")), QStringLiteral("PreNo"));

    messages.clear();
    // Both messages appear in this order: the missing-SQL one, then the missing-key one.
    EXPECT_TRUE(GetKeyFieldName(db(), QStringLiteral("SQLEmpty")).isEmpty());
    EXPECT_EQ(messages.texts(),
              QStringList({QStringLiteral("该模块没有SQL语句！"), QStringLiteral("该模块的SQL语句没有设置主键！")}));
}

TEST_P(CatalogueAccessTest, InsertTemplateAndBatch)
{
    // Columns in the table's order that the data set has; its calculated field is left out.
    DataSet bills;
    // WHERE 1 = 0 gives a data set with the columns but no rows.
    OpenBatchDataSet(db(), bills,
                     QStringLiteral("SELECT PreNo, BillName, OrderNo, BillDate, 'x' AS Calc FROM JBBill WHERE 1 = 0"));
    const QString insert = MakeInsertSQL(db(), QStringLiteral("JBBill"), bills);
    EXPECT_EQ(insert, QStringLiteral("insert into JBBill(BillName,PreNo,OrderNo,BillDate) "
                                     "values(:BillName,:PreNo,:OrderNo,:BillDate)"));

    // An empty data set runs no statement at all.
    const quint64 before = db().statementCount();
    ExecInsertBatch(db(), insert, bills);
    EXPECT_EQ(db().statementCount(), before);

    struct Row
    {
        const char *name;
        QVariant preNo;
        QVariant orderNo;
    };
    // The apostrophe shows the values go in as bound parameters; the second row leaves PreNo and
    // OrderNo null.
    const Row rows[] = {{"O'Neil", QStringLiteral("采购"), 41}, {"JHOrder", QVariant(), QVariant()}};
    for (const Row &r : rows) {
        bills.append();
        bills.field(QStringLiteral("BillName")).setValue(QString::fromUtf8(r.name));
        bills.field(QStringLiteral("PreNo")).setValue(r.preNo);
        bills.field(QStringLiteral("OrderNo")).setValue(r.orderNo);
        bills.field(QStringLiteral("BillDate")).setValue(QDate(2024, 5, 15));
        bills.post();
    }
    {
        // No commit is made, so leaving this block rolls the two inserts back, as the count of 0
        // after it shows.
        Transaction t(db());
        ExecInsertBatch(db(), insert, bills);
        EXPECT_TRUE(bills.eof());
        EXPECT_EQ(db().scalar(QStringLiteral("SELECT COUNT(*) FROM JBBill")).toInt(), 2);
    }
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT COUNT(*) FROM JBBill")).toInt(), 0);
    // The batch already left the data set at eof, yet both rows are inserted again, so each run
    // starts from the first record.
    ExecInsertBatch(db(), insert, bills);
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT PreNo FROM JBBill WHERE BillName = 'O''Neil'")).toString(),
              QStringLiteral("采购"));
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT OrderNo FROM JBBill WHERE BillName = 'O''Neil'")).toLongLong(), 41);
    EXPECT_TRUE(db().scalar(QStringLiteral("SELECT OrderNo FROM JBBill WHERE BillName = 'JHOrder'")).isNull());
    // The date reads back as ISO text, 2024-05-15.
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT BillDate FROM JBBill WHERE BillName = 'JHOrder'")).toString(),
              QStringLiteral("2024-05-15"));

    // A name that begins another name gets its own value.
    db().exec(QStringLiteral("CREATE TABLE TaxTest (AmountTax NUMERIC(18,2), Amount NUMERIC(18,2), Flag SMALLINT)"));
    DataSet lines;
    OpenBatchDataSet(db(), lines, QStringLiteral("SELECT Amount, AmountTax, Flag FROM TaxTest"));
    lines.append();
    lines.field(QStringLiteral("Amount")).setValue(QVariant::fromValue(Decimal::fromString(u"100.50")));
    lines.field(QStringLiteral("AmountTax")).setValue(QVariant::fromValue(Decimal::fromString(u"17.09")));
    lines.field(QStringLiteral("Flag")).setValue(true);
    lines.post();
    ExecInsertBatch(db(), MakeInsertSQL(db(), QStringLiteral("TaxTest"), lines), lines);
    SqlCursor c = db().query(QStringLiteral("SELECT Amount, AmountTax, Flag FROM TaxTest"));
    ASSERT_TRUE(c.next());
    EXPECT_EQ(c.value(0).value<Decimal>(), Decimal::fromString(u"100.50"));
    EXPECT_EQ(c.value(1).value<Decimal>(), Decimal::fromString(u"17.09"));
    // The boolean true comes back as 1 in the SMALLINT column.
    EXPECT_EQ(c.value(2).toLongLong(), 1);
}

TEST(GetTableNameFromSQL, FromAsAWordOutsideQuotes)
{
    struct Case
    {
        const char *sql;
        const char *table;
    };
    // FROM inside a string literal, a quoted identifier, a line comment or a block comment is
    // skipped, and so is "from" as part of a longer word. The name is lowercased, a trailing
    // semicolon is dropped, and SQL without FROM gives an empty name.
    const Case cases[] = {
        {"select a.* from JHOrder a where %s", "jhorder"},
        {"Select FromStore, ToStore From\r\nCKMove\r\nwhere 1=1", "ckmove"},
        {"select 'from x' as t, \"from\" from JBGoods", "jbgoods"},
        {"select a.from_date -- from Comment\nfrom JBClient", "jbclient"},
        {"select /* from X */ 1 FROM\tJBBill;", "jbbill"},
        {"select 1", ""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(GetTableNameFromSQL(QString::fromUtf8(c.sql)), QString::fromUtf8(c.table)) << c.sql;
}

JY_BOTH_ENGINES(CatalogueAccessTest);

} // namespace
