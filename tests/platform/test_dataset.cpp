/*
 * Tests the in-memory DataSet: its cursor, edit states, posting rules, events, field value
 * conversion, locate, bookmarks, change tracking, cloning and observer batching. The fixture makes
 * a three-record set A, B, C with Qty 1, 2, 3. Each test drives the public API in sequence,
 * because posting and moving depend on the state left by the previous call. Refused operations are
 * checked through messageOf, which catches the thrown error and returns its message text.
 */
#include "platform/dataset.h"

#include "support/printers.h"
#include "test_dataset.h"

#include <gtest/gtest.h>

namespace {

using State = DataSet::State;
using Status = DataSet::RecordStatus;

// Three goods: A, B, C with quantities 1, 2, 3.
class DataSetTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ds = makeDataSet({{QStringLiteral("Code"), FieldKind::Text}, {QStringLiteral("Qty"), FieldKind::Integer}},
                         {{QStringLiteral("A"), 1}, {QStringLiteral("B"), 2}, {QStringLiteral("C"), 3}});
    }
    // Reads the whole column through the cursor, each value taken as display text.
    QStringList codes() const { return columnOf(*ds, QStringLiteral("Code")); }
    Field &code() { return ds->field(QStringLiteral("Code")); }
    Field &qty() { return ds->field(QStringLiteral("Qty")); }

    std::unique_ptr<DataSet> ds;
};

TEST_F(DataSetTest, CursorHasDelphiBofAndEof)
{
    // A freshly opened set sits on record 1 with bof set.
    EXPECT_TRUE(ds->bof());
    EXPECT_FALSE(ds->eof());
    EXPECT_EQ(ds->recNo(), 1);
    ds->next();
    ds->next();
    EXPECT_EQ(code().asString(), QStringLiteral("C"));
    EXPECT_FALSE(ds->eof());
    // Next past the last record sets eof and leaves C current. Prior clears eof and moves to
    // record 2.
    ds->next(); // past the last: eof, and stays
    EXPECT_TRUE(ds->eof());
    EXPECT_FALSE(ds->bof());
    EXPECT_EQ(code().asString(), QStringLiteral("C"));
    ds->prior();
    EXPECT_FALSE(ds->eof());
    EXPECT_EQ(ds->recNo(), 2);
    ds->prior();
    ds->prior();
    EXPECT_TRUE(ds->bof());
    EXPECT_EQ(ds->recNo(), 1);
    ds->last();
    // Last also sets eof while its record stays current.
    EXPECT_TRUE(ds->eof());
    EXPECT_EQ(code().asString(), QStringLiteral("C"));
    ds->setRecNo(2);
    EXPECT_EQ(code().asString(), QStringLiteral("B"));
    EXPECT_FALSE(ds->bof() || ds->eof());
    // Record numbers run from 1 to the record count, so 4 is refused with a message.
    EXPECT_EQ(messageOf([&] { ds->setRecNo(4); }), QStringLiteral("记录号超出范围：4"));

    // The usual walk visits every record once.
    QStringList walked;
    // Eof is raised only by moving past the end, so this loop visits A, B and C exactly once.
    for (ds->first(); !ds->eof(); ds->next())
        walked << code().asString();
    EXPECT_EQ(walked, (QStringList{"A", "B", "C"}));

    auto empty = makeDataSet({{QStringLiteral("X"), FieldKind::Text}}, {});
    EXPECT_TRUE(empty->bof() && empty->eof() && empty->isEmpty());
    // An empty set reports record 0, has bof and eof both set, and ignores moves. Its fields read
    // as null.
    EXPECT_EQ(empty->recNo(), 0);
    empty->next();
    empty->prior();
    EXPECT_TRUE(empty->bof() && empty->eof());
    EXPECT_TRUE(empty->field(QStringLiteral("X")).isNull());
}

TEST_F(DataSetTest, AppendInsertEditPostCancelRemove)
{
    ds->setRecNo(2);
    ds->insert(); // before B
    EXPECT_EQ(ds->state(), State::Insert);
    // The new record takes the current position, and the unposted record already counts toward
    // recordCount.
    EXPECT_EQ(ds->recNo(), 2);
    EXPECT_EQ(ds->recordCount(), 4);
    code().setValue(QStringLiteral("X"));
    ds->post();
    EXPECT_EQ(ds->state(), State::Browse);
    EXPECT_EQ(codes(), (QStringList{"A", "X", "B", "C"}));
    // The posted record is marked Inserted until the changes are accepted or cancelled.
    EXPECT_EQ(ds->recordStatus(), Status::Inserted);

    ds->next(); // B
    ds->edit();
    code().setValue(QStringLiteral("B2"));
    EXPECT_EQ(code().oldValue().toString(), QStringLiteral("B"));
    ds->cancel();
    EXPECT_EQ(code().asString(), QStringLiteral("B"));
    // Cancelling an edit restores the old value, so the record counts as unchanged.
    EXPECT_EQ(ds->recordStatus(), Status::Unchanged);

    ds->append();
    // Append puts the new record at count + 1, here 5.
    EXPECT_EQ(ds->recNo(), 5);
    code().setValue(QStringLiteral("Y"));
    ds->cancel(); // the new record vanishes, the cursor returns
    EXPECT_EQ(codes(), (QStringList{"A", "X", "B", "C"}));
    EXPECT_EQ(code().asString(), QStringLiteral("B"));

    ds->remove(); // B: the following record becomes current
    EXPECT_EQ(codes(), (QStringList{"A", "X", "C"}));
    // Removing B makes the record that followed it, C, current.
    EXPECT_EQ(code().asString(), QStringLiteral("C"));
    ds->remove(); // the last: the new last becomes current
    EXPECT_EQ(code().asString(), QStringLiteral("X"));
    EXPECT_FALSE(ds->eof());
    ds->remove();
    ds->remove();
    EXPECT_TRUE(ds->isEmpty() && ds->bof() && ds->eof());
    EXPECT_EQ(messageOf([&] { ds->remove(); }), QStringLiteral("数据集为空"));

    ds->edit(); // on an empty set, as the original: appends
    // Edit on an empty set appends a record, entering Insert state.
    EXPECT_EQ(ds->state(), State::Insert);
    ds->cancel();
    EXPECT_TRUE(ds->isEmpty());
}

TEST_F(DataSetTest, EditsOutsideEditStateAreRefused)
{
    // Values can only be set in Edit or Insert state, and a refused set leaves the value
    // unchanged.
    EXPECT_EQ(messageOf([&] { code().setValue(QStringLiteral("Z")); }), QStringLiteral("数据集不在编辑或插入状态"));
    EXPECT_EQ(code().asString(), QStringLiteral("A"));
    ds->close();
    EXPECT_EQ(messageOf([&] { ds->first(); }), QStringLiteral("数据集未打开"));
    EXPECT_EQ(messageOf([&] { ds->append(); }), QStringLiteral("数据集未打开"));
    // Once closed, navigation is refused and every field reads as null.
    EXPECT_TRUE(code().value().isNull());
}

TEST_F(DataSetTest, MovingPostsChangesAndDropsAnUntouchedNewRecord)
{
    ds->edit();
    qty().setValue(10);
    // Moving off a record in Edit state posts it first.
    ds->next();
    EXPECT_EQ(ds->state(), State::Browse);
    ds->first();
    EXPECT_EQ(qty().asInteger(), 10);
    EXPECT_EQ(ds->recordStatus(), Status::Modified);

    ds->append();
    // An appended record with nothing set is dropped when the cursor leaves, so the count stays 3.
    ds->first(); // nothing typed: the blank record goes again
    EXPECT_EQ(ds->recordCount(), 3);

    ds->append();
    code().setValue(QStringLiteral("D"));
    ds->first();
    EXPECT_EQ(codes(), (QStringList{"A", "B", "C", "D"}));

    // The same for every way of moving.
    ds->setRecNo(2);
    ds->edit();
    qty().setValue(20);
    // Locate posts the pending edit just as the other moves do.
    ASSERT_TRUE(ds->locate(QStringLiteral("Code"), {QStringLiteral("C")}));
    EXPECT_EQ(ds->state(), State::Browse);
    ds->setRecNo(2);
    EXPECT_EQ(qty().asInteger(), 20);
}

TEST_F(DataSetTest, BeforePostRefusesAndTheRecordStaysInEdit)
{
    // A beforePost handler refuses a post by throwing.
    ds->beforePost = [](DataSet &d) {
        if (d.field(QStringLiteral("Qty")).asInteger() < 0)
            throw DataSetError(QStringLiteral("数量不能为负"));
    };
    ds->edit();
    qty().setValue(-1);
    EXPECT_EQ(messageOf([&] { ds->post(); }), QStringLiteral("数量不能为负"));
    // When the post is refused, the record stays in Edit with its unposted value.
    EXPECT_EQ(ds->state(), State::Edit);
    // Moving tries to post first, so the refusal also blocks the move and the cursor stays on
    // record 1.
    EXPECT_EQ(messageOf([&] { ds->next(); }), QStringLiteral("数量不能为负"));
    EXPECT_EQ(ds->recNo(), 1);
    qty().setValue(5);
    ds->next();
    EXPECT_EQ(ds->recNo(), 2);

    int deletes = 0;
    ds->beforeDelete = [&](DataSet &) {
        if (++deletes == 1)
            throw DataSetError(QStringLiteral("不能删除"));
    };
    // Only the first delete is refused, so the record count stays 3 until the second try.
    EXPECT_EQ(messageOf([&] { ds->remove(); }), QStringLiteral("不能删除"));
    EXPECT_EQ(ds->recordCount(), 3);
    ds->remove();
    EXPECT_EQ(codes(), (QStringList{"A", "C"}));
}

TEST_F(DataSetTest, EventsFireAfterEachChangeOfRecord)
{
    QStringList log;
    ds->afterScroll = [&](DataSet &d) { log << QStringLiteral("scroll ") + d.field(QStringLiteral("Code")).asString(); };
    ds->afterInsert = [&](DataSet &d) {
        // Defaults go into the new record here, as bill grids stamp a serial number.
        d.field(QStringLiteral("Qty")).setValue(d.recordCount());
        log << QStringLiteral("insert");
    };
    ds->afterPost = [&](DataSet &) { log << QStringLiteral("post"); };
    ds->afterOpen = [&](DataSet &) { log << QStringLiteral("open"); };

    ds->next();
    ds->next();
    ds->next(); // eof: the record does not change
    ds->first();
    ds->first();
    ds->locate(QStringLiteral("Code"), {QStringLiteral("C")});
    ds->append();
    ds->post();
    EXPECT_EQ(qty().asInteger(), 4);
    const Bookmark b = ds->bookmark();
    ds->first();
    ds->gotoBookmark(b);
    ds->createDataSet();
    // Scroll fires only when the current record changes: eof and a repeated first add nothing. On
    // append, insert comes before the scroll to the blank record. Post does not scroll. Returning
    // to the new record by bookmark shows an empty Code. Recreating logs open and then a scroll to
    // no record.
    EXPECT_EQ(log, (QStringList{"scroll B", "scroll C", "scroll A", "scroll C", "insert", "scroll ", "post",
                                "scroll A", "scroll ", "open", "scroll "}));
}

TEST_F(DataSetTest, FieldsAreFoundWithoutRegardToCase)
{
    // Field names match regardless of case, and -1 means the name is unknown.
    EXPECT_EQ(ds->fieldIndex(QStringLiteral("QTY")), 1);
    EXPECT_EQ(ds->fieldIndex(QStringLiteral("qty")), 1);
    EXPECT_EQ(ds->fieldIndex(QStringLiteral("Price")), -1);
    EXPECT_EQ(ds->findField(QStringLiteral("code")), &code());
    EXPECT_EQ(ds->findField(QStringLiteral("Price")), nullptr);
    EXPECT_EQ(messageOf([&] { ds->field(QStringLiteral("Price")); }), QStringLiteral("字段不存在：Price"));
    // The display label defaults to the field name.
    EXPECT_EQ(code().displayLabel(), QStringLiteral("Code"));
    // Fields can be added only while the set is closed.
    EXPECT_EQ(messageOf([&] { ds->addField(QStringLiteral("Price"), FieldKind::Decimal); }),
              QStringLiteral("数据集已打开，不能添加字段：Price"));
}

TEST(DataSetValues, SetValueConvertsToTheFieldKind)
{
    // The single empty row gives a record to edit with all fields null.
    auto ds = makeDataSet({{QStringLiteral("I"), FieldKind::Integer},
                           {QStringLiteral("D"), FieldKind::Decimal},
                           {QStringLiteral("T"), FieldKind::Text},
                           {QStringLiteral("B"), FieldKind::Blob}},
                          {{}});
    struct Case
    {
        const char *field;
        QVariant input;
        QVariant stored;
    };
    // Integers are stored as qint64 and bools as 1 or 0. Text is trimmed, and halves round away
    // from zero: 2.5 gives 3 and -2.5 gives -3. Empty text clears a numeric field to null. A
    // double 0.1 becomes the exact decimal 0.1, and the comma group separator is dropped. Text
    // fields store dates as ISO text and keep a decimal's scale, '1.50'. Blobs keep their zero
    // bytes.
    const Case cases[] = {
        {"I", 7, qint64(7)},
        {"I", true, qint64(1)},
        {"I", false, qint64(0)},
        {"I", QStringLiteral(" 42 "), qint64(42)},
        {"I", QStringLiteral("2.5"), qint64(3)},
        {"I", QVariant::fromValue(Decimal::fromString(u"-2.5")), qint64(-3)},
        {"I", QStringLiteral(""), QVariant()},
        {"D", QStringLiteral("12.5"), QVariant::fromValue(Decimal::fromString(u"12.5"))},
        {"D", 3, QVariant::fromValue(Decimal(3))},
        {"D", 0.1, QVariant::fromValue(Decimal::fromString(u"0.1"))},
        {"D", QStringLiteral("1,234.50"), QVariant::fromValue(Decimal::fromString(u"1234.5"))},
        {"D", QString(), QVariant()},
        {"T", QDate(2024, 5, 15), QStringLiteral("2024-05-15")},
        {"T", QDateTime(QDate(2024, 5, 15), QTime(10, 1, 2)), QStringLiteral("2024-05-15 10:01:02")},
        {"T", true, QStringLiteral("1")},
        {"T", 12, QStringLiteral("12")},
        {"T", QVariant::fromValue(Decimal::fromString(u"1.50")), QStringLiteral("1.50")},
        {"T", QStringLiteral(""), QStringLiteral("")}, // an empty text is not a null
        {"T", QVariant(), QVariant()},
        {"B", QByteArray("\x00\x01", 2), QByteArray("\x00\x01", 2)},
    };
    ds->edit();
    for (const Case &c : cases) {
        Field &f = ds->field(QLatin1String(c.field));
        f.setValue(c.input);
        const QVariant v = f.value();
        EXPECT_EQ(v.isNull(), c.stored.isNull()) << c.field << " " << qPrintable(c.input.toString());
        if (!c.stored.isNull()) {
            EXPECT_EQ(v.metaType(), c.stored.metaType()) << c.field << " " << qPrintable(c.input.toString());
            EXPECT_EQ(v, c.stored) << c.field << " " << qPrintable(c.input.toString());
        }
    }
    // Text that cannot convert is refused with a message naming the field and the value.
    EXPECT_EQ(messageOf([&] { ds->field(QStringLiteral("I")).setValue(QStringLiteral("abc")); }),
              QStringLiteral("字段 I 的值无效：abc"));
    EXPECT_EQ(messageOf([&] { ds->field(QStringLiteral("D")).setValue(QStringLiteral("1.2.3")); }),
              QStringLiteral("字段 D 的值无效：1.2.3"));
}

TEST(DataSetValues, ReadersConvertFromAnyKind)
{
    auto ds = makeDataSet({{QStringLiteral("V"), FieldKind::Unknown}}, {});
    ds->append();
    Field &f = ds->field(QStringLiteral("V"));
    // A null value reads as the empty string, 0, a zero Decimal, an invalid date and false.
    EXPECT_EQ(f.asString(), QString());
    EXPECT_EQ(f.asInteger(), 0);
    EXPECT_EQ(f.asDecimal(), Decimal());
    EXPECT_FALSE(f.asDate().isValid());
    EXPECT_FALSE(f.asBool());

    f.setValue(QStringLiteral("2024-05-15 10:01:02"));
    EXPECT_EQ(f.kind(), FieldKind::Text); // an unknown kind adapts to the first value
    EXPECT_EQ(f.asDate(), QDate(2024, 5, 15));
    EXPECT_EQ(f.asDateTime(), QDateTime(QDate(2024, 5, 15), QTime(10, 1, 2)));
    f.setValue(QStringLiteral("2024-05-15"));
    // A date without a time reads as midnight.
    EXPECT_EQ(f.asDateTime(), QDateTime(QDate(2024, 5, 15), QTime(0, 0)));
    f.setValue(QStringLiteral("2024-13-01"));
    // Month 13 gives an invalid date and datetime, not an error.
    EXPECT_FALSE(f.asDate().isValid());
    EXPECT_FALSE(f.asDateTime().isValid());
    f.setValue(QStringLiteral("12.6"));
    // Integer reads round: 12.6 gives 13. Any non-zero number reads as true, and '0' as false.
    EXPECT_EQ(f.asInteger(), 13);
    EXPECT_EQ(f.asDecimal(), Decimal::fromString(u"12.6"));
    EXPECT_TRUE(f.asBool());
    f.setValue(QStringLiteral("0"));
    EXPECT_FALSE(f.asBool());

    auto n = makeDataSet({{QStringLiteral("D"), FieldKind::Decimal}, {QStringLiteral("I"), FieldKind::Integer}},
                         {{QStringLiteral("12.30"), 42}});
    // A decimal read as text keeps its scale, 12.30.
    EXPECT_EQ(n->field(QStringLiteral("D")).asString(), QStringLiteral("12.30"));
    EXPECT_EQ(n->field(QStringLiteral("I")).asString(), QStringLiteral("42"));
    EXPECT_EQ(n->field(QStringLiteral("I")).asDecimal(), Decimal(42));
    EXPECT_TRUE(n->field(QStringLiteral("I")).asBool());
}

TEST_F(DataSetTest, ChangeHandlersFireOnRealChangesAndCanBeDetached)
{
    int calls = 0;
    qty().onChange = [&](Field &f) {
        ++calls;
        // A handler may change another field, as windows compute amounts.
        f.dataSet().field(QStringLiteral("Code")).setValue(QStringLiteral("Q%1").arg(f.asInteger()));
    };
    ds->edit();
    qty().setValue(5);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(code().asString(), QStringLiteral("Q5"));
    // '5' converts to the value already stored, so no change is seen and the handler does not run.
    qty().setValue(QStringLiteral("5")); // the same value again
    EXPECT_EQ(calls, 1);

    // The handler is a copyable callable, so it can be saved, cleared with nullptr and restored.
    const auto saved = qty().onChange;
    qty().onChange = nullptr;
    qty().setValue(6);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(code().asString(), QStringLiteral("Q5"));
    qty().onChange = saved;
    qty().setValue(7);
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(code().asString(), QStringLiteral("Q7"));

    // A handler that detaches itself while running.
    qty().onChange = [&](Field &f) {
        ++calls;
        f.onChange = nullptr;
    };
    qty().setValue(8);
    // Setting 8 runs the handler, which detaches itself, so setting 9 runs nothing.
    qty().setValue(9);
    EXPECT_EQ(calls, 3);
}

TEST_F(DataSetTest, LocateMatchesKeysAndStaysWhenNotFound)
{
    struct Case
    {
        QString fields;
        QVariantList values;
        LocateOptions options;
        QString found; // the code of the record found, empty when none
    };
    // Every case starts from B, and a miss leaves B current. Field names are matched without case,
    // but values only with caseInsensitive. '3' and Decimal(2) convert to match integer Qty.
    // Several fields are separated by ';', with values in the same order. A null matches no Qty
    // here, and 'abc' simply finds nothing.
    const Case cases[] = {
        {"Code", {"b"}, {}, ""},
        {"code", {"b"}, {.caseInsensitive = true}, "B"},
        {"Code", {"B"}, {}, "B"},
        {"Qty", {QStringLiteral("3")}, {}, "C"},
        {"Qty", {QVariant::fromValue(Decimal(2))}, {}, "B"},
        {"Code;Qty", {"C", 3}, {}, "C"},
        {"Code;Qty", {"C", 2}, {}, ""},
        {"Qty", {QVariant()}, {}, ""},
        {"Qty", {QStringLiteral("abc")}, {}, ""},
    };
    for (const Case &c : cases) {
        ds->setRecNo(2);
        const bool hit = ds->locate(c.fields, c.values, c.options);
        EXPECT_EQ(hit, !c.found.isEmpty()) << qPrintable(c.fields);
        EXPECT_EQ(code().asString(), hit ? c.found : QStringLiteral("B")) << qPrintable(c.fields);
    }

    auto names = makeDataSet({{QStringLiteral("Name"), FieldKind::Text}},
                             {{QStringLiteral("Alpha")}, {QVariant()}, {QStringLiteral("beta")}, {QStringLiteral("Be")}});
    // partialKey matches a prefix. With case kept, 'Be' skips 'beta' and finds 'Be' at record 4.
    EXPECT_TRUE(names->locate(QStringLiteral("Name"), {QStringLiteral("Be")}, {.partialKey = true}));
    EXPECT_EQ(names->recNo(), 4);
    EXPECT_TRUE(names->locate(QStringLiteral("Name"), {QStringLiteral("Be")}, {.caseInsensitive = true, .partialKey = true}));
    EXPECT_EQ(names->recNo(), 3);
    // A null key finds the record whose Name is null.
    EXPECT_TRUE(names->locate(QStringLiteral("Name"), {QVariant()}));
    EXPECT_EQ(names->recNo(), 2);

    // The number of values must equal the number of fields.
    EXPECT_EQ(messageOf([&] { ds->locate(QStringLiteral("Code;Qty"), {"A"}); }),
              QStringLiteral("定位的字段与值的个数不一致：Code;Qty"));
    EXPECT_EQ(messageOf([&] { ds->locate(QStringLiteral("Price"), {1}); }), QStringLiteral("字段不存在：Price"));
}

TEST_F(DataSetTest, BookmarksSurviveSortFilterAndInsertion)
{
    ds->setRecNo(2);
    const Bookmark b = ds->bookmark();
    ds->setSort(QStringLiteral("Code DESC"));
    ds->first();
    // The bookmark finds B after a re-sort and after a record is inserted ahead of it.
    ds->gotoBookmark(b);
    EXPECT_EQ(code().asString(), QStringLiteral("B"));
    ds->first();
    ds->insert();
    code().setValue(QStringLiteral("N"));
    ds->post();
    ds->gotoBookmark(b);
    EXPECT_EQ(code().asString(), QStringLiteral("B"));

    ds->setFilter(QStringLiteral("Code<>'B'"));
    ds->setFiltered(true);
    // A filter that hides the record makes its bookmark invalid only while the filter is on.
    // Removing the record invalidates it for good.
    EXPECT_FALSE(ds->bookmarkValid(b));
    EXPECT_EQ(messageOf([&] { ds->gotoBookmark(b); }), QStringLiteral("记录不存在"));
    ds->setFiltered(false);
    EXPECT_TRUE(ds->bookmarkValid(b));
    ds->gotoBookmark(b);
    ds->remove();
    EXPECT_FALSE(ds->bookmarkValid(b));

    // Bookmarks belong to one opening of one data set.
    const Bookmark a = ds->bookmark();
    auto copy = ds->clone();
    EXPECT_FALSE(copy->bookmarkValid(a));
    ds->createDataSet();
    EXPECT_FALSE(ds->bookmarkValid(a));
    EXPECT_FALSE(ds->bookmarkValid(Bookmark()));
}

TEST_F(DataSetTest, ChangesAreTrackedAndCanBeCancelled)
{
    EXPECT_FALSE(ds->hasChanges());
    ds->edit();
    qty().setValue(10);
    // An unposted edit already counts as a change.
    EXPECT_TRUE(ds->hasChanges()); // not posted yet, but a change all the same
    ds->post();
    EXPECT_EQ(ds->recordStatus(), Status::Modified);
    EXPECT_EQ(qty().oldValue(), QVariant(qint64(1)));
    ds->next();
    ds->edit();
    qty().setValue(2); // the same value: no change
    ds->post();
    // Posting an unchanged value leaves the status Unchanged.
    EXPECT_EQ(ds->recordStatus(), Status::Unchanged);
    ds->remove();
    ds->insert();
    code().setValue(QStringLiteral("N"));
    ds->post();
    EXPECT_EQ(codes(), (QStringList{"A", "N", "C"}));

    ds->cancelChanges();
    EXPECT_FALSE(ds->hasChanges());
    // Cancelling the changes brings back the removed B, drops the inserted N and restores every
    // Qty.
    EXPECT_EQ(codes(), (QStringList{"A", "B", "C"}));
    EXPECT_EQ(columnOf(*ds, QStringLiteral("Qty")), (QStringList{"1", "2", "3"}));

    ds->edit();
    qty().setValue(10);
    ds->post();
    // Accepting makes the current values the new baseline that later cancels return to.
    ds->acceptChanges();
    EXPECT_FALSE(ds->hasChanges());
    EXPECT_EQ(ds->recordStatus(), Status::Unchanged);
    ds->cancelChanges();
    EXPECT_EQ(columnOf(*ds, QStringLiteral("Qty")), (QStringList{"10", "2", "3"}));

    ds->emptyDataSet();
    EXPECT_TRUE(ds->isEmpty());
    // Emptying the set is itself a change, which cancelChanges undoes.
    EXPECT_TRUE(ds->hasChanges());
    ds->cancelChanges();
    EXPECT_EQ(codes(), (QStringList{"A", "B", "C"}));
}

TEST_F(DataSetTest, CloneIsIndependentOfTheOriginal)
{
    code().setDisplayLabel(QStringLiteral("编码"));
    // The format '0.00' is why Qty reads back as '3.00'.
    qty().setDisplayFormat(QStringLiteral("0.00"));
    ds->setSort(QStringLiteral("Qty DESC"));
    ds->edit();
    qty().setValue(7); // copied as if posted
    int scrolls = 0;
    ds->afterScroll = [&](DataSet &) { ++scrolls; };

    auto copy = ds->clone();
    // The clone is in Browse state and holds the pending edit as a posted value. It copies labels,
    // formats, sort and record status, but not event handlers.
    EXPECT_EQ(copy->state(), State::Browse);
    EXPECT_EQ(copy->sort(), QStringLiteral("Qty DESC"));
    EXPECT_EQ(copy->field(QStringLiteral("Code")).displayLabel(), QStringLiteral("编码"));
    // Posted records keep their place: the sort applies when it is set.
    EXPECT_EQ(columnOf(*copy, QStringLiteral("Qty")), (QStringList{"3.00", "2.00", "7.00"}));
    EXPECT_EQ(copy->recordStatus(), Status::Modified);
    EXPECT_FALSE(copy->afterScroll);

    copy->edit();
    copy->field(QStringLiteral("Qty")).setValue(99);
    copy->post();
    copy->field(QStringLiteral("Code")).setDisplayLabel(QStringLiteral("X"));
    copy->setSort(QString());
    copy->next();
    copy->remove();
    // Edits, sort changes and removals on the copy touch neither the original nor its handlers.
    EXPECT_EQ(scrolls, 0);
    // The original is still in Edit from before the clone and posts only now.
    ds->post();
    EXPECT_EQ(columnOf(*ds, QStringLiteral("Qty")), (QStringList{"3.00", "2.00", "7.00"}));
    EXPECT_EQ(code().displayLabel(), QStringLiteral("编码"));
    EXPECT_EQ(ds->sort(), QStringLiteral("Qty DESC"));

    ds->first();
    ds->edit();
    code().setValue(QStringLiteral("Z"));
    ds->post();
    // The original's later edit to Z does not reach the copy.
    EXPECT_EQ(columnOf(*copy, QStringLiteral("Code")), (QStringList{"A", "C"}));
}

// Records each observer callback with its row number, which is 0-based, unlike recNo.
class Recorder : public DataSetObserver
{
public:
    void dataSetReset() override { log << QStringLiteral("reset"); }
    void recordInserted(int row) override { log << QStringLiteral("insert %1").arg(row); }
    void recordRemoved(int row) override { log << QStringLiteral("remove %1").arg(row); }
    void recordChanged(int row) override { log << QStringLiteral("change %1").arg(row); }
    void currentChanged(int row) override { log << QStringLiteral("current %1").arg(row); }
    QStringList log;
};

TEST_F(DataSetTest, DisabledControlsGetOneResetWhenEnabledAgain)
{
    Recorder r;
    ds->addObserver(&r);
    ds->next();
    // Moving from record 1 to record 2 reports row 1.
    EXPECT_EQ(r.log, (QStringList{"current 1"}));
    r.log.clear();

    int scrolls = 0;
    ds->afterScroll = [&](DataSet &) { ++scrolls; };
    ds->disableControls();
    // Disabling nests by count, so two enableControls calls are needed before observers hear
    // anything.
    ds->disableControls();
    EXPECT_TRUE(ds->controlsDisabled());
    for (ds->first(); !ds->eof(); ds->next()) {
        ds->edit();
        qty().setValue(0);
    }
    ds->append();
    code().setValue(QStringLiteral("D"));
    ds->post();
    ds->enableControls();
    EXPECT_TRUE(r.log.isEmpty());
    // afterScroll still fires while controls are disabled: first, two moves to B and C, and the
    // append.
    EXPECT_EQ(scrolls, 4); // events still fire
    ds->enableControls();
    EXPECT_FALSE(ds->controlsDisabled());
    // One reset stands for all the batched edits, followed by the current row, 3, of the appended
    // D.
    EXPECT_EQ(r.log, (QStringList{"reset", "current 3"}));

    // Moving alone brings only the new current record.
    r.log.clear();
    ds->disableControls();
    ds->first();
    ds->next();
    ds->enableControls();
    // When only the cursor moved while disabled, observers get just the new current row, not a
    // reset.
    EXPECT_EQ(r.log, (QStringList{"current 1"}));
    ds->enableControls(); // one too many does no harm
    ds->removeObserver(&r);
}

} // namespace
