/*
 * Tests the dataset and table helpers used with document line grids. In-memory line sets check
 * blank rows, empty-row removal, flag setting, duplicate search and copying by field name. A live
 * account database checks lookups, deletes and row copying between databases. LineSet numbers each
 * new row one past the current maximum SerialNo from afterInsert, so helpers that append rows also
 * number them. TableUtilsTest works on JBBill and runs through JY_BOTH_ENGINES.
 */
#include "app/datasetutils.h"
#include "app/ordernumbers.h"

#include "accountdb/schema.h"
#include "platform/dataset.h"

#include "support/dbtest.h"

namespace {

// A document's line set in memory: goods code, name, quantity, a flag.
class LineSet : public ::testing::Test
{
protected:
    // Fields are added before createDataSet, and the afterInsert hook is set afterwards, so every
    // row appended later is numbered.
    void SetUp() override
    {
        lines.addField(QStringLiteral("SerialNo"), FieldKind::Integer);
        lines.addField(QStringLiteral("GoodsNo"), FieldKind::Text);
        lines.addField(QStringLiteral("GoodsName"), FieldKind::Text);
        lines.addField(QStringLiteral("CheckFlag"), FieldKind::Integer);
        lines.createDataSet();
        // As the bill grids do: every new row gets the next SerialNo.
        lines.afterInsert = [](DataSet &ds) {
            // On an empty set the maximum is 0, so the first row gets SerialNo 1.
            ds.field(QStringLiteral("SerialNo")).setValue(GetMaxFieldValue(ds, QStringLiteral("SerialNo")) + 1);
        };
    }
    // Appends and posts one row; afterInsert has already given it its SerialNo.
    void add(const QVariant &goods, const QString &name = {})
    {
        lines.append();
        lines.field(QStringLiteral("GoodsNo")).setValue(goods);
        lines.field(QStringLiteral("GoodsName")).setValue(name);
        lines.post();
    }
    // Reads a field's value for every record through value() by record index.
    QStringList column(const char *name)
    {
        QStringList out;
        for (int i = 0; i < lines.recordCount(); ++i)
            out << lines.value(i, lines.field(QString::fromLatin1(name)).index()).toString();
        return out;
    }

    DataSet lines;
};

TEST_F(LineSet, BlankRowsAndEmptyRows)
{
    AppendBlankRows(lines, 30);
    ASSERT_EQ(lines.recordCount(), 30);
    // After filling, the cursor sits on the first record.
    EXPECT_EQ(lines.recNo(), 1);
    EXPECT_EQ(GetMaxFieldValue(lines, QStringLiteral("SerialNo")), 30);
    const QStringList serialList = column("SerialNo");
    const QSet<QString> serials(serialList.begin(), serialList.end());
    // Thirty distinct serials show that afterInsert numbered each blank row.
    EXPECT_EQ(serials.size(), 30);

    lines.setRecNo(2);
    lines.edit();
    lines.field(QStringLiteral("GoodsNo")).setValue(QStringLiteral("11110001"));
    lines.post();
    lines.setRecNo(3);
    lines.edit();
    lines.field(QStringLiteral("GoodsNo")).setValue(QString());
    lines.post();
    lines.setRecNo(4);
    lines.edit();
    lines.field(QStringLiteral("GoodsNo")).setValue(QStringLiteral(" "));
    lines.post();
    // Rows whose GoodsNo is null or empty go, but a single space counts as content: of the 30 rows
    // only rows 2 and 4 remain.
    DeleteEmptyRows(lines, QStringLiteral("GoodsNo"));
    EXPECT_EQ(column("GoodsNo"), QStringList({QStringLiteral("11110001"), QStringLiteral(" ")}));
    EXPECT_TRUE(lines.filter().isEmpty());

    for (int i = 0; i < 33; ++i)
        add(QStringLiteral("G%1").arg(i));
    // With 35 rows already present, asking for 30 adds none, so the count is a total to fill up to
    // rather than a number of rows to add.
    AppendBlankRows(lines, 30);
    EXPECT_EQ(lines.recordCount(), 35);

    DeleteAllRows(lines);
    EXPECT_TRUE(lines.isEmpty());
    // With every row deleted the maximum falls back to 0.
    EXPECT_EQ(GetMaxFieldValue(lines, QStringLiteral("SerialNo")), 0);
}

// Both helpers write all three rows. SetAllBoolean puts the cursor back on record 2, while
// SetAllFlag leaves it at eof in Browse state.
TEST_F(LineSet, FlagsOnEveryRow)
{
    add(QStringLiteral("A"));
    add(QStringLiteral("B"));
    add(QStringLiteral("C"));
    lines.setRecNo(2);
    SetAllBoolean(lines, QStringLiteral("CheckFlag"), true);
    EXPECT_EQ(lines.recNo(), 2);
    EXPECT_EQ(column("CheckFlag"), QStringList({QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("1")}));
    SetAllFlag(lines, false, QStringLiteral("CheckFlag"));
    EXPECT_TRUE(lines.eof());
    EXPECT_EQ(lines.state(), DataSet::State::Browse);
    EXPECT_EQ(column("CheckFlag"), QStringList({QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0")}));
}

// HasDuplicate is true only for a value held by more than one row: A appears twice and B once. It
// compares case-sensitively and leaves the cursor where it was.
TEST_F(LineSet, Duplicates)
{
    add(QStringLiteral("A"), QStringLiteral("甲"));
    add(QStringLiteral("B"), QStringLiteral("乙"));
    add(QStringLiteral("A"), QStringLiteral("丙"));
    lines.setRecNo(2);
    EXPECT_FALSE(HasDuplicate(lines, QStringLiteral("GoodsNo"), QStringLiteral("B")));
    EXPECT_EQ(lines.recNo(), 2);
    EXPECT_TRUE(HasDuplicate(lines, QStringLiteral("GoodsNo"), QStringLiteral("A")));
    EXPECT_FALSE(HasDuplicate(lines, QStringLiteral("GoodsNo"), QStringLiteral("a")));

    QString other = QStringLiteral("GoodsName");
    // GoodsNo A repeats on rows 1 and 3. other goes in as a field name and comes back holding that
    // field from row 1, where the cursor stays.
    EXPECT_TRUE(FindDuplicate(lines, QStringLiteral("GoodsNo"), other));
    EXPECT_EQ(other, QStringLiteral("甲"));
    EXPECT_EQ(lines.recNo(), 1);

    other = QStringLiteral("GoodsName");
    // GoodsName has no repeats, so the call returns false, leaves other unchanged and leaves the
    // cursor at eof.
    EXPECT_FALSE(FindDuplicate(lines, QStringLiteral("GoodsName"), other));
    EXPECT_EQ(other, QStringLiteral("GoodsName"));
    EXPECT_TRUE(lines.eof());
}

// Only fields named in both sets are copied, which here means GoodsNo alone, since the target's
// Memo has no source.
TEST_F(LineSet, CopiesOfSameNamedFields)
{
    add(QStringLiteral("A"), QStringLiteral("甲"));
    add(QStringLiteral("B"), QStringLiteral("乙"));
    DataSet target;
    target.addField(QStringLiteral("GoodsNo"), FieldKind::Text);
    target.addField(QStringLiteral("Memo"), FieldKind::Text);
    target.createDataSet();

    CopyAllRecords(lines, target); // not editing: nothing happens
    EXPECT_TRUE(target.isEmpty());
    target.append();
    // With the target appending, each source record is copied into the same new record, so the
    // last source row, B, is what remains.
    CopyAllRecords(lines, target);
    EXPECT_EQ(target.field(QStringLiteral("GoodsNo")).asString(), QStringLiteral("B"));
    target.post();

    lines.first();
    CopyRecord(lines, target);
    // CopyRecord puts the browsing target into Edit on its current row instead of appending, so
    // the count stays 1.
    EXPECT_EQ(target.state(), DataSet::State::Edit);
    EXPECT_EQ(target.field(QStringLiteral("GoodsNo")).asString(), QStringLiteral("A"));
    EXPECT_EQ(target.recordCount(), 1);
}

// Name and prefix are bound as parameters, so values with quotes are stored exactly as written.
class TableUtilsTest : public testsupport::AccountDbTest
{
protected:
    void addBill(const QString &name, const QString &preNo)
    {
        db().exec(QStringLiteral("INSERT INTO JBBill (BillName, PreNo) VALUES (:n, :p)"),
                  {{QStringLiteral("n"), name}, {QStringLiteral("p"), preNo}});
    }
};

TEST_P(TableUtilsTest, LookUpsAndDeletes)
{
    // The apostrophe in this name must get through both GetFieldValue and RecordExists.
    addBill(QStringLiteral("O'Neil"), QStringLiteral("ON"));
    addBill(QStringLiteral("JHOrder"), QStringLiteral("CG"));
    EXPECT_EQ(GetFieldValue(db(), QStringLiteral("JBBill"), QStringLiteral("BillName"), QStringLiteral("PreNo"),
                            QStringLiteral("O'Neil")),
              QStringLiteral("ON"));
    // A key with no row gives an empty string rather than an error.
    EXPECT_TRUE(GetFieldValue(db(), QStringLiteral("JBBill"), QStringLiteral("BillName"), QStringLiteral("PreNo"),
                              QStringLiteral("None"))
                    .isEmpty());
    EXPECT_TRUE(RecordExists(db(), QStringLiteral("JBBill"), QStringLiteral("BillName"), QStringLiteral("O'Neil")));
    EXPECT_FALSE(RecordExists(db(), QStringLiteral("JBBill"), QStringLiteral("BillName"), QStringLiteral("None")));
    // The table is found under a lower-case spelling of its name.
    EXPECT_TRUE(TableExists(db(), QStringLiteral("jbbill")));
    EXPECT_FALSE(TableExists(db(), QStringLiteral("JBNothing")));

    // The third argument is a WHERE condition; without it every row is deleted.
    DeleteTableData(db(), QStringLiteral("JBBill"), QStringLiteral("PreNo = 'CG'"));
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT COUNT(*) FROM JBBill")).toInt(), 1);
    DeleteTableData(db(), QStringLiteral("JBBill"));
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT COUNT(*) FROM JBBill")).toInt(), 0);
}

TEST_P(TableUtilsTest, CopyTableDataBetweenDatabases)
{
    addBill(QStringLiteral("JHOrder"), QStringLiteral("CG"));
    addBill(QStringLiteral("XSOrder"), QStringLiteral("XS"));
    db().exec(QStringLiteral("UPDATE JBBill SET OrderNo = 41, BillDate = '2024-05-15' WHERE BillName = 'JHOrder'"));

    testsupport::ScratchDatabase empty(engine());
    auto none = empty.connect();
    // The target has no JBBill table, so nothing is copied and no table is created.
    CopyTableData(db(), *none, QStringLiteral("JBBill"), {}, QStringLiteral("JBBill"));
    EXPECT_FALSE(TableExists(*none, QStringLiteral("JBBill")));

    testsupport::ScratchDatabase other(engine(), &schema::accountSchema());
    auto target = other.connect();
    // Only the row matching the condition is copied, with its OrderNo and BillDate values intact.
    CopyTableData(db(), *target, QStringLiteral("JBBill"), QStringLiteral("PreNo = 'CG'"), QStringLiteral("JBBill"));
    SqlCursor c = target->query(QStringLiteral("SELECT BillName, OrderNo, BillDate FROM JBBill"));
    ASSERT_TRUE(c.next());
    EXPECT_EQ(c.value(0).toString(), QStringLiteral("JHOrder"));
    EXPECT_EQ(c.value(1).toLongLong(), 41);
    EXPECT_EQ(c.value(2).toString(), QStringLiteral("2024-05-15"));
    EXPECT_FALSE(c.next());
}

JY_BOTH_ENGINES(TableUtilsTest);

} // namespace
