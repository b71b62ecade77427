/*
 * Tests, run once per database engine, that DataSet opens a query into typed fields and writes its
 * buffered edits, appends and removals back to a table. The fixture builds table G with three
 * rows, some with NULL columns, and tableRows reads the table back over the connection, so each
 * check compares what was stored rather than what the buffer holds. Each write-back test follows
 * the same order: open, then edit/append/remove/post, then applyUpdates inside a Transaction, then
 * commit, then acceptChanges. Changes stay pending until acceptChanges, so a rolled-back or
 * refused write can be retried or cancelled.
 */
#include "platform/dataset.h"
#include "platform/dialect.h"

#include "support/dbtest.h"
#include "test_dataset.h"

namespace {

using testsupport::DbTest;

class DataSetDbTest : public DbTest
{
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        // Flag is NOT NULL with DEFAULT 0 and add never sets it, so every row read back ends in
        // "|0" unless a test writes Flag.
        db().exec(QStringLiteral("CREATE TABLE G (ID INTEGER PRIMARY KEY, Code VARCHAR(40) NOT NULL, Name VARCHAR(100), "
                                 "Price NUMERIC(18,4), Day DATE, Flag SMALLINT NOT NULL DEFAULT 0)"));
        // Row B has no Day, and row C has no Name and no Price; the open test reads these NULLs
        // back.
        add(1, QStringLiteral("A"), QStringLiteral("Alpha"), QStringLiteral("12.5"), QStringLiteral("2024-05-15"));
        add(2, QStringLiteral("B"), QStringLiteral("Beta"), QStringLiteral("0.125"), QString());
        add(3, QStringLiteral("C"), QString(), QString(), QStringLiteral("2024-01-31"));
    }

    void add(int id, const QString &code, const QString &name, const QString &price, const QString &day)
    {
        // A null QString is bound as an empty QVariant so the column gets SQL NULL and not an
        // empty string. The price goes through Decimal::fromString so it binds as a decimal and
        // not as text.
        db().exec(QStringLiteral("INSERT INTO G (ID, Code, Name, Price, Day) VALUES (:id, :code, :name, :price, :day)"),
                  {{QStringLiteral("id"), id},
                   {QStringLiteral("code"), code},
                   {QStringLiteral("name"), name.isNull() ? QVariant() : QVariant(name)},
                   {QStringLiteral("price"), price.isNull() ? QVariant() : QVariant::fromValue(Decimal::fromString(price))},
                   {QStringLiteral("day"), day.isNull() ? QVariant() : QVariant(day)}});
    }

    // ORDER BY ID makes record numbers follow the key, so record 1 is A, record 2 is B and record
    // 3 is C. The column order matches tableRows.
    void openAll(DataSet &ds) { ds.open(db(), QStringLiteral("SELECT ID, Code, Name, Price, Day, Flag FROM G ORDER BY ID")); }

    // The table as "ID|Code|Name|Price|Day|Flag" lines, read afresh.
    QStringList tableRows(Database &from)
    {
        QStringList rows;
        SqlCursor c = from.query(QStringLiteral("SELECT ID, Code, Name, Price, Day, Flag FROM G ORDER BY ID"));
        while (c.next()) {
            QStringList cells;
            // Six is the column count of the SELECT above; the cells are read by position.
            for (int i = 0; i < 6; ++i) {
                const QVariant v = c.value(i);
                // Prices without trailing zeros, which the engines pad differently.
                cells << (v.isNull() ? QStringLiteral("null")
                                     : (i == 3 ? v.value<Decimal>().toPlainString() : v.toString()));
            }
            // For example, B reads back as "2|B|Beta|0.125|null|0".
            rows << cells.join(u'|');
        }
        return rows;
    }
};

TEST_P(DataSetDbTest, OpenReadsEveryRowWithItsKind)
{
    DataSet ds;
    int opens = 0;
    // Counts afterOpen calls, so the test can check the callback fires once per open and again on
    // requery.
    ds.afterOpen = [&](DataSet &) { ++opens; };
    // With :min = 2 only B and C qualify. The first record is B, whose Day is NULL and whose Price
    // is 0.125, so Twice is 0.25. Missing comes from a NULL literal with no table column behind
    // it.
    ds.open(db(), QStringLiteral("SELECT ID, Code, Name, Price, Day, Flag, Price * 2 AS Twice, NULL AS Missing "
                                 "FROM G WHERE ID >= :min ORDER BY ID"),
            {{QStringLiteral("min"), 2}});
    EXPECT_EQ(opens, 1);
    ASSERT_EQ(ds.recordCount(), 2);
    // Field lookup ignores case: "code" and "PRICE" find Code and Price.
    EXPECT_EQ(ds.field(QStringLiteral("ID")).kind(), FieldKind::Integer);
    EXPECT_EQ(ds.field(QStringLiteral("code")).kind(), FieldKind::Text);
    EXPECT_EQ(ds.field(QStringLiteral("PRICE")).kind(), FieldKind::Decimal);
    EXPECT_EQ(ds.field(QStringLiteral("Day")).kind(), FieldKind::Text);
    EXPECT_EQ(ds.field(QStringLiteral("Flag")).kind(), FieldKind::Integer);
    EXPECT_EQ(ds.field(QStringLiteral("Twice")).kind(), FieldKind::Decimal);
    // Integer columns arrive as qint64 whatever the declared width, including the SMALLINT Flag.
    EXPECT_EQ(ds.field(QStringLiteral("ID")).value().metaType().id(), QMetaType::LongLong);
    EXPECT_EQ(ds.field(QStringLiteral("Price")).asDecimal(), Decimal::fromString(u"0.125"));
    EXPECT_EQ(ds.field(QStringLiteral("Twice")).asDecimal(), Decimal::fromString(u"0.25"));
    EXPECT_TRUE(ds.field(QStringLiteral("Day")).isNull());
    EXPECT_TRUE(ds.field(QStringLiteral("Missing")).isNull());
    ds.next();
    EXPECT_EQ(ds.field(QStringLiteral("Day")).asString(), QStringLiteral("2024-01-31"));
    EXPECT_EQ(ds.field(QStringLiteral("Day")).asDate(), QDate(2024, 1, 31));
    EXPECT_TRUE(ds.field(QStringLiteral("Name")).isNull());

    // Requery reads again, keeps the record number and the Field objects.
    Field &code = ds.field(QStringLiteral("Code"));
    // The label is set now so the test can check after requery that the same Field object, with
    // its settings, is still in use.
    code.setDisplayLabel(QStringLiteral("编码"));
    add(4, QStringLiteral("D"), QString(), QString(), QString());
    // requery reruns the same statement with the same :min. Row 4 meets ID >= 2, so the count goes
    // from 2 to 3. The cursor stays on record 2, and afterOpen runs a second time.
    ds.requery();
    EXPECT_EQ(ds.recordCount(), 3);
    EXPECT_EQ(ds.recNo(), 2);
    EXPECT_EQ(&ds.field(QStringLiteral("Code")), &code);
    EXPECT_EQ(code.displayLabel(), QStringLiteral("编码"));
    EXPECT_EQ(opens, 2);

    // A failing statement leaves the data set closed.
    EXPECT_THROW(ds.open(db(), QStringLiteral("SELECT Nope FROM G")), DbError);
    EXPECT_FALSE(ds.isActive());
    EXPECT_EQ(ds.recordCount(), 0);
}

TEST_P(DataSetDbTest, BatchWriteBackOfChangedInsertedAndDeletedRows)
{
    DataSet ds;
    openAll(ds);
    // awkward[0] goes into the edit and the other three go into inserts. They hold a quote, LIKE
    // wildcards, text that looks like SQL, and text that looks like a named placeholder; each must
    // be stored as written.
    const QStringList awkward = {QStringLiteral("O'Neil"), QStringLiteral("50%_off"),
                                 QStringLiteral("'; DELETE FROM G; --"), QStringLiteral(":name")};
    ds.edit();
    ds.field(QStringLiteral("Name")).setValue(awkward[0]);
    ds.field(QStringLiteral("Price")).setValue(QStringLiteral("99.9999"));
    ds.next();
    ds.remove(); // B
    for (int i = 1; i < awkward.size(); ++i) {
        ds.append();
        // With i = 1, 2 and 3 the new keys are 10, 11 and 12.
        ds.field(QStringLiteral("ID")).setValue(9 + i);
        ds.field(QStringLiteral("Code")).setValue(awkward[i]);
        ds.field(QStringLiteral("Name")).setValue(awkward[i]);
        // A QDate set into the text-kind Day field is stored as "2024-02-29".
        ds.field(QStringLiteral("Day")).setValue(QDate(2024, 2, 29));
        ds.post();
    }
    ASSERT_TRUE(ds.hasChanges());
    {
        Transaction t(db());
        // The count is 5: one update of A, one delete of B and three inserts.
        EXPECT_EQ(ds.applyUpdates(db(), QStringLiteral("G"), {QStringLiteral("ID")}), 5);
        t.commit();
    }
    // acceptChanges runs only after commit, so a failed transaction would still leave the changes
    // queued for another try.
    ds.acceptChanges();
    EXPECT_FALSE(ds.hasChanges());
    EXPECT_EQ(tableRows(db()), (QStringList{"1|A|O'Neil|99.9999|2024-05-15|0", "3|C|null|null|2024-01-31|0",
                                            "10|50%_off|50%_off|null|2024-02-29|0",
                                            "11|'; DELETE FROM G; --|'; DELETE FROM G; --|null|2024-02-29|0",
                                            "12|:name|:name|null|2024-02-29|0"}));

    // What was written reads back unchanged, and can be changed again.
    DataSet again;
    openAll(again);
    // The second data set reads the rows fresh and finds the SQL-like name unchanged.
    ASSERT_TRUE(again.locate(QStringLiteral("ID"), {11}));
    EXPECT_EQ(again.field(QStringLiteral("Name")).asString(), awkward[2]);
    again.edit();
    again.field(QStringLiteral("Name")).setValue(awkward[3]);
    // After acceptChanges, the row ds inserted with key 12 is an ordinary row that ds can delete
    // by its key.
    ds.locate(QStringLiteral("ID"), {12});
    ds.remove();
    {
        Transaction t(db());
        // Two data sets write different rows within one transaction, and each reports one change.
        EXPECT_EQ(again.applyUpdates(db(), QStringLiteral("G"), {QStringLiteral("ID")}), 1);
        EXPECT_EQ(ds.applyUpdates(db(), QStringLiteral("G"), {QStringLiteral("ID")}), 1);
        t.commit();
    }
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT Name FROM G WHERE ID = 11")).toString(), awkward[3]);
    EXPECT_FALSE(db().exists(QStringLiteral("SELECT 1 FROM G WHERE ID = 12")));
}

TEST_P(DataSetDbTest, RollbackLeavesTheChangesPending)
{
    DataSet ds;
    openAll(ds);
    ds.edit();
    ds.field(QStringLiteral("Name")).setValue(QStringLiteral("Changed"));
    // last moves off A, which keeps the unposted Name edit, then removes C. Together with the
    // append that makes three changes.
    ds.last();
    ds.remove();
    ds.append();
    ds.field(QStringLiteral("ID")).setValue(20);
    ds.field(QStringLiteral("Code")).setValue(QStringLiteral("N"));
    ds.post();
    // The table before any write-back, to compare with after the rollback.
    const QStringList before = tableRows(db());
    {
        Transaction t(db());
        EXPECT_EQ(ds.applyUpdates(db(), QStringLiteral("G"), {QStringLiteral("ID")}), 3);
        // rolled back here
    }
    // The Transaction was destroyed without commit, so nothing reached the table. hasChanges is
    // still true because acceptChanges was not called, and the same three changes apply again
    // below.
    EXPECT_EQ(tableRows(db()), before);
    EXPECT_TRUE(ds.hasChanges());
    {
        Transaction t(db());
        EXPECT_EQ(ds.applyUpdates(db(), QStringLiteral("G"), {QStringLiteral("ID")}), 3);
        t.commit();
    }
    ds.acceptChanges();
    // Row 20 shows Flag as 0 although the appended record never set it.
    EXPECT_EQ(tableRows(db()), (QStringList{"1|A|Changed|12.5|2024-05-15|0", "2|B|Beta|0.125|null|0", "20|N|null|null|null|0"}));
}

TEST_P(DataSetDbTest, RowsChangedUnderneathAreRefused)
{
    DataSet ds;
    openAll(ds);
    // A second connection stands in for another user changing rows after ds read them.
    auto other = secondConnection();
    // Another workstation changes A's name and removes B.
    other->exec(QStringLiteral("UPDATE G SET Name = 'Theirs', Price = 1 WHERE ID = 1"));
    other->exec(QStringLiteral("DELETE FROM G WHERE ID = 2"));

    ds.edit();
    ds.field(QStringLiteral("Name")).setValue(QStringLiteral("Mine"));
    ds.post();
    {
        Transaction t(db());
        // messageOf runs the call and returns the text of the exception it throws. The update of A
        // is refused because the Name this data set read no longer matches the table.
        EXPECT_EQ(messageOf([&] { ds.applyUpdates(db(), QStringLiteral("G"), {QStringLiteral("ID")}); }),
                  QStringLiteral("表 G 中的记录（ID=1）已被他人修改或删除"));
    }
    // cancelChanges drops the refused edit so the next write-back contains only the delete.
    ds.cancelChanges();
    // Record 2 is B. It is still in the buffer even though the other connection deleted it, and
    // its delete is refused the same way.
    ds.setRecNo(2);
    ds.remove();
    {
        Transaction t(db());
        EXPECT_EQ(messageOf([&] { ds.applyUpdates(db(), QStringLiteral("G"), {QStringLiteral("ID")}); }),
                  QStringLiteral("表 G 中的记录（ID=2）已被他人修改或删除"));
    }
    ds.cancelChanges();

    // A change to a column nobody else touched goes through and leaves theirs alone.
    ds.first();
    ds.edit();
    // Only Day changes here; Name and Price were altered by the other connection, yet the write
    // goes through.
    ds.field(QStringLiteral("Day")).setValue(QStringLiteral("2024-06-01"));
    {
        Transaction t(db());
        EXPECT_EQ(ds.applyUpdates(db(), QStringLiteral("G"), {QStringLiteral("ID")}), 1);
        t.commit();
    }
    // Name "Theirs" and Price 1 survive, so the update wrote only the column this data set
    // changed.
    EXPECT_EQ(tableRows(db()).first(), QStringLiteral("1|A|Theirs|1|2024-06-01|0"));
}

TEST_P(DataSetDbTest, ColumnsLimitWhatIsWritten)
{
    DataSet ds;
    // Columns qualified as G.x are still found as plain field names. Twice has no table column
    // behind it.
    ds.open(db(), QStringLiteral("SELECT G.ID, G.Code, G.Name, G.Price, G.Price * 2 AS Twice FROM G ORDER BY G.ID"));
    ds.edit();
    ds.field(QStringLiteral("Name")).setValue(QStringLiteral("New"));
    ds.field(QStringLiteral("Price")).setValue(5);
    ds.field(QStringLiteral("Twice")).setValue(10); // computed, never written
    // append leaves the edited record A and keeps its edit, since two changes are applied below.
    ds.append();
    ds.field(QStringLiteral("ID")).setValue(30);
    ds.field(QStringLiteral("Code")).setValue(QStringLiteral("X"));
    ds.field(QStringLiteral("Name")).setValue(QStringLiteral("Name X"));
    ds.post();
    {
        Transaction t(db());
        // The fourth argument limits which columns are written. A keeps Price 12.5 despite the
        // edit, and row 30 is inserted with its key ID even though ID is not in the list.
        EXPECT_EQ(ds.applyUpdates(db(), QStringLiteral("G"), {QStringLiteral("ID")},
                                  {QStringLiteral("Code"), QStringLiteral("Name")}),
                  2);
        t.commit();
    }
    const QStringList rows = tableRows(db());
    EXPECT_EQ(rows.first(), QStringLiteral("1|A|New|12.5|2024-05-15|0"));
    EXPECT_EQ(rows.last(), QStringLiteral("30|X|Name X|null|null|0"));
}

TEST_P(DataSetDbTest, KeysTheDatabaseNumbersComeBack)
{
    // The engine's identity column type is put in for %1, so the database numbers NoteNo itself.
    db().exec(QStringLiteral("CREATE TABLE N (NoteNo %1, Memo VARCHAR(40), Flag SMALLINT NOT NULL DEFAULT 0)")
                  .arg(dialect::identityColumn(engine())));
    DataSet ds;
    ds.open(db(), QStringLiteral("SELECT NoteNo, Memo, Flag FROM N"));
    for (const char *memo : {"first", "second"}) {
        // The appended records never set NoteNo; the database assigns it during the write-back.
        ds.append();
        ds.field(QStringLiteral("Memo")).setValue(QString::fromLatin1(memo));
        ds.post();
    }
    {
        Transaction t(db());
        EXPECT_EQ(ds.applyUpdates(db(), QStringLiteral("N"), {QStringLiteral("NoteNo")}), 2);
        t.commit();
    }
    ds.acceptChanges();
    ds.first();
    // After write-back and acceptChanges, the first record holds the key the database assigned,
    // and it finds the "first" row.
    const qint64 first = ds.field(QStringLiteral("NoteNo")).asInteger();
    EXPECT_GT(first, 0);
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT Memo FROM N WHERE NoteNo = :n"), {{QStringLiteral("n"), first}}).toString(),
              QStringLiteral("first"));
    // The record can be written again by its new key.
    ds.edit();
    ds.field(QStringLiteral("Memo")).setValue(QStringLiteral("changed"));
    {
        Transaction t(db());
        // The update locates the row by the key that came back, so exactly one row changes.
        EXPECT_EQ(ds.applyUpdates(db(), QStringLiteral("N"), {QStringLiteral("NoteNo")}), 1);
        t.commit();
    }
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT Memo FROM N WHERE NoteNo = :n"), {{QStringLiteral("n"), first}}).toString(),
              QStringLiteral("changed"));
}

TEST_P(DataSetDbTest, WriteBackNeedsATransactionAndSafeNames)
{
    DataSet ds;
    openAll(ds);
    // With no pending changes the call returns 0, even though no transaction is open yet.
    EXPECT_EQ(ds.applyUpdates(db(), QStringLiteral("G"), {QStringLiteral("ID")}), 0); // nothing to write
    // emptyDataSet queues a delete for each of the three rows, so the call below now needs a
    // transaction.
    ds.emptyDataSet();
    EXPECT_EQ(messageOf([&] { ds.applyUpdates(db(), QStringLiteral("G"), {QStringLiteral("ID")}); }),
              QStringLiteral("批量写回须在事务中进行"));
    Transaction t(db());
    // A table name that is not a plain identifier is refused before any SQL runs.
    EXPECT_EQ(messageOf([&] { ds.applyUpdates(db(), QStringLiteral("G; DROP TABLE G"), {QStringLiteral("ID")}); }),
              QStringLiteral("表名或字段名无效：G; DROP TABLE G"));
    // An empty key list and an unknown key field are each refused. After these failures the three
    // deletes are still pending and the transaction can still be used.
    EXPECT_EQ(messageOf([&] { ds.applyUpdates(db(), QStringLiteral("G"), {}); }), QStringLiteral("批量写回缺少关键字段"));
    EXPECT_EQ(messageOf([&] { ds.applyUpdates(db(), QStringLiteral("G"), {QStringLiteral("Nope")}); }),
              QStringLiteral("字段不存在：Nope"));
    // The same three deletes now succeed, leaving G empty.
    EXPECT_EQ(ds.applyUpdates(db(), QStringLiteral("G"), {QStringLiteral("ID")}), 3);
    t.commit();
    ds.acceptChanges();
    EXPECT_TRUE(tableRows(db()).isEmpty());
}

// Instantiates every DataSetDbTest case once for each database engine.
JY_BOTH_ENGINES(DataSetDbTest);

} // namespace
