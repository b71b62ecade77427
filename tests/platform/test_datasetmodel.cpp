/*
 * Checks DataSetModel, the Qt item model over a DataSet. It covers how roles format cells and
 * headers, and how setData edits the record of its row and posts when another row becomes current.
 * It also covers how the model follows inserts, removals, sorting, filtering and whole-table
 * changes. TestedModelTest runs every step under QAbstractItemModelTester, with its warnings
 * collected by TesterWarnings, and its TearDown fails the test if any were logged. DataSetDisplay
 * checks Field::displayText against display formats on its own.
 */
#include "platform/datasetmodel.h"

#include "support/printers.h"
#include "test_dataset.h"

#include <QtTest/QAbstractItemModelTester>
#include <QtTest/QSignalSpy>

#include <gtest/gtest.h>

namespace {

QVariant dec(const char *text)
{
    return QVariant::fromValue(Decimal::fromString(QString::fromLatin1(text)));
}

// Collects the model tester's complaints, which it reports as warnings.
class TesterWarnings
{
public:
    // Clears the shared log and installs the handler, keeping the previous handler to restore on
    // destruction.
    TesterWarnings()
    {
        s_log.clear();
        m_previous = qInstallMessageHandler(&TesterWarnings::handle);
    }
    ~TesterWarnings() { qInstallMessageHandler(m_previous); }
    static QStringList &log() { return s_log; }

private:
    static void handle(QtMsgType type, const QMessageLogContext &, const QString &message)
    {
        // Only non-debug messages are kept, since the tester reports failures as warnings.
        if (type != QtDebugMsg)
            s_log << message;
    }
    // Static because a Qt message handler is a plain function with no object to write to.
    static inline QStringList s_log;
    QtMessageHandler m_previous;
};

// Each test gets a fresh three-row data set: A with Qty 1 and Price 1234.5, B with Qty 2 and a
// null Price, and C with Qty 3 and Price 0.125.
class DataSetModelTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ds = makeDataSet({{QStringLiteral("Code"), FieldKind::Text},
                          {QStringLiteral("Qty"), FieldKind::Integer},
                          {QStringLiteral("Price"), FieldKind::Decimal}},
                         {{"A", 1, dec("1234.5")}, {"B", 2, QVariant()}, {"C", 3, dec("0.125")}});
    }
    // Reads column 0 of every row, which is Code for a model showing all fields in order.
    QStringList codes(const QAbstractItemModel &m) const
    {
        QStringList out;
        for (int r = 0; r < m.rowCount(); ++r)
            out << m.index(r, 0).data().toString();
        return out;
    }

    std::unique_ptr<DataSet> ds;
};

// A model checked by Qt's model tester through everything the test does.
class TestedModelTest : public DataSetModelTest
{
protected:
    void SetUp() override
    {
        DataSetModelTest::SetUp();
        model = std::make_unique<DataSetModel>(*ds);
        // The tester is attached right after the model is built, so it checks every signal the
        // model sends during the test body.
        tester = std::make_unique<QAbstractItemModelTester>(model.get(),
                                                            QAbstractItemModelTester::FailureReportingMode::Warning);
    }
    void TearDown() override
    {
        // TearDown runs while the tester is still attached; any complaint logged since the fixture
        // was built fails the test.
        EXPECT_TRUE(TesterWarnings::log().isEmpty()) << qPrintable(TesterWarnings::log().join(u'\n'));
    }

    // Declared before model and tester, so the message handler is installed before the tester
    // exists and removed only after it is destroyed.
    TesterWarnings warnings;
    std::unique_ptr<DataSetModel> model;
    std::unique_ptr<QAbstractItemModelTester> tester;
};

TEST_F(DataSetModelTest, RolesShowFormattedTextRawValuesAndLabels)
{
    DataSetModel model(*ds);
    ds->field(QStringLiteral("Price")).setDisplayFormat(QStringLiteral("#,##0.00"));
    ds->field(QStringLiteral("Code")).setDisplayLabel(QStringLiteral("编码"));
    ASSERT_EQ(model.rowCount(), 3);
    ASSERT_EQ(model.columnCount(), 3);
    // The display role applies the field's format, so 0.125 shows as 0.13. The edit role gives the
    // raw Decimal, and a qint64 for integers.
    EXPECT_EQ(model.index(0, 2).data().toString(), QStringLiteral("1,234.50"));
    EXPECT_EQ(model.index(1, 2).data().toString(), QString()); // null
    EXPECT_EQ(model.index(2, 2).data().toString(), QStringLiteral("0.13"));
    EXPECT_EQ(model.index(0, 2).data(Qt::EditRole).value<Decimal>(), Decimal::fromString(u"1234.5"));
    EXPECT_EQ(model.index(0, 1).data().toString(), QStringLiteral("1"));
    EXPECT_EQ(model.index(0, 1).data(Qt::EditRole).metaType().id(), QMetaType::LongLong);
    // Numbers align right and text left; only the horizontal bits are compared.
    EXPECT_EQ(model.index(0, 1).data(Qt::TextAlignmentRole).value<Qt::Alignment>() & Qt::AlignHorizontal_Mask,
              Qt::AlignRight);
    EXPECT_EQ(model.index(0, 0).data(Qt::TextAlignmentRole).value<Qt::Alignment>() & Qt::AlignHorizontal_Mask,
              Qt::AlignLeft);
    EXPECT_EQ(model.headerData(0, Qt::Horizontal).toString(), QStringLiteral("编码"));
    // The vertical header numbers rows from 1.
    EXPECT_EQ(model.headerData(2, Qt::Vertical).toInt(), 3);

    // A column list by field names, in any case; unknown names are left out.
    DataSetModel some(*ds, {QStringLiteral("price"), QStringLiteral("Nope"), QStringLiteral("CODE")});
    ASSERT_EQ(some.columnCount(), 2);
    EXPECT_EQ(some.fieldAt(1)->name(), QStringLiteral("Code"));
    EXPECT_EQ(some.columnOf(QStringLiteral("Code")), 1);
    EXPECT_EQ(some.columnOf(QStringLiteral("Qty")), -1);
    EXPECT_EQ(some.index(2, 0).data().toString(), QStringLiteral("0.13"));
}

TEST(DataSetDisplay, FormatsFollowTheDisplayFormat)
{
    struct Case
    {
        QVariant value;
        const char *format;
        const char *text;
    };
    // An empty format keeps the Decimal's own scale, so 12.50 stays 12.50. Rounding goes half away
    // from zero: 12.5 becomes 13, -1234.5 becomes -1,235, and -0.001 becomes 0.00 with no sign.
    // Literal text around the pattern is kept. Text values are read as dates and formatted, text
    // that is no date is shown unchanged, and null shows as empty.
    const Case cases[] = {
        {dec("12.5"), "", "12.5"},
        {dec("12.50"), "", "12.50"},
        {dec("12.5"), "0.00", "12.50"},
        {dec("1234567.891"), "#,##0.00", "1,234,567.89"},
        {dec("12.5"), "0.##", "12.5"},
        {dec("12"), "0.##", "12"},
        {dec("12.5"), "0", "13"},
        {dec("-1234.5"), "#,##0", "-1,235"},
        {dec("-0.001"), "0.00", "0.00"},
        {dec("3"), "¥0.00元", "¥3.00元"},
        {qint64(1234), "#,##0.00", "1,234.00"},
        {qint64(7), "", "7"},
        {QStringLiteral("2024-05-15 10:01:02"), "yyyy-MM-dd", "2024-05-15"},
        {QStringLiteral("2024-05-15"), "yyyy年MM月dd日", "2024年05月15日"},
        {QStringLiteral("not a date"), "yyyy-MM-dd", "not a date"},
        {QVariant(), "0.00", ""},
    };
    // A field of Unknown kind with no rows: displayText formats by the type of the value it is
    // given.
    auto ds = makeDataSet({{QStringLiteral("V"), FieldKind::Unknown}}, {});
    Field &f = ds->field(QStringLiteral("V"));
    for (const Case &c : cases) {
        f.setDisplayFormat(QString::fromUtf8(c.format));
        EXPECT_EQ(f.displayText(c.value), QString::fromUtf8(c.text)) << c.format << " " << qPrintable(c.value.toString());
    }
}

TEST_F(DataSetModelTest, EditingACellEditsTheRecordAndPostsOnMove)
{
    DataSetModel model(*ds);
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    int handlerCalls = 0;
    ds->field(QStringLiteral("Qty")).onChange = [&](Field &) { ++handlerCalls; };

    // setData makes the row's record current (recNo 2 for row 1), starts an edit, fires the
    // field's onChange once and emits one dataChanged for that row.
    EXPECT_TRUE(model.setData(model.index(1, 1), 20));
    EXPECT_EQ(ds->recNo(), 2);
    EXPECT_EQ(ds->state(), DataSet::State::Edit);
    EXPECT_EQ(handlerCalls, 1);
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(changed.at(0).at(0).value<QModelIndex>().row(), 1);
    EXPECT_EQ(model.index(1, 1).data().toString(), QStringLiteral("20"));

    // Editing row 2 moves the data set to record 3, which posts the pending edit of record 2.
    EXPECT_TRUE(model.setData(model.index(2, 2), QStringLiteral("9.9")));
    EXPECT_EQ(ds->recNo(), 3);
    ds->setRecNo(2);
    EXPECT_EQ(ds->recordStatus(), DataSet::RecordStatus::Modified); // posted on the move

    // A read-only field clears ItemIsEditable for its own column only, while the model's read-only
    // switch refuses every cell.
    ds->field(QStringLiteral("Code")).setReadOnly(true);
    EXPECT_FALSE(model.flags(model.index(0, 0)) & Qt::ItemIsEditable);
    EXPECT_FALSE(model.setData(model.index(0, 0), QStringLiteral("Z")));
    EXPECT_TRUE(model.flags(model.index(0, 1)) & Qt::ItemIsEditable);
    model.setReadOnly(true);
    EXPECT_FALSE(model.setData(model.index(0, 1), 5));
    model.setReadOnly(false);

    // A refusal reaches the grid as a message, not as an exception.
    QStringList errors;
    model.onError = [&](const QString &m) { errors << m; };
    // Text that does not convert to an integer is refused; the message goes to onError and setData
    // returns false.
    EXPECT_FALSE(model.setData(model.index(0, 1), QStringLiteral("abc")));
    EXPECT_EQ(errors, (QStringList{"字段 Qty 的值无效：abc"}));
    // cancel drops any pending edit before beforePost is set.
    ds->cancel();
    ds->beforePost = [](DataSet &) { throw DataSetError(QStringLiteral("不能保存")); };
    // The edit itself succeeds. Leaving the row must post, and beforePost throws, so setCurrentRow
    // fails, the message is forwarded and row 0 stays current.
    ASSERT_TRUE(model.setData(model.index(0, 1), 7));
    EXPECT_FALSE(model.setCurrentRow(2));
    EXPECT_EQ(errors.last(), QStringLiteral("不能保存"));
    EXPECT_EQ(model.currentRow(), 0);
}

TEST_F(TestedModelTest, FollowsEveryChangeOfTheDataSet)
{
    DataSetModel &model = *this->model;
    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
    QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);
    QSignalSpy reset(&model, &QAbstractItemModel::modelReset);
    QSignalSpy current(&model, &DataSetModel::currentRowChanged);

    ds->setRecNo(2);
    // insert puts the new record before the current one, at row 1. The append that is then
    // cancelled adds a row and takes it away again, giving two inserts and one removal.
    ds->insert();
    ds->field(QStringLiteral("Code")).setValue(QStringLiteral("N"));
    ds->post();
    ds->append();
    ds->field(QStringLiteral("Code")).setValue(QStringLiteral("Z"));
    ds->cancel();
    EXPECT_EQ(inserted.count(), 2);
    EXPECT_EQ(removed.count(), 1);
    EXPECT_EQ(codes(model), (QStringList{"A", "N", "B", "C"}));
    EXPECT_EQ(model.currentRow(), 1);
    EXPECT_EQ(current.last().at(0).toInt(), 1);

    // Removing N leaves B current, and the sort keeps B current at row 1.
    ds->remove();
    EXPECT_EQ(codes(model), (QStringList{"A", "B", "C"}));
    ds->setSort(QStringLiteral("Code DESC"));
    EXPECT_EQ(codes(model), (QStringList{"C", "B", "A"}));
    EXPECT_EQ(model.currentRow(), 1); // still on B
    // B has Qty 2 and leaves the view, so C becomes current. Setting C's Qty to 2 makes it leave
    // on post.
    ds->setFilter(QStringLiteral("Qty<>2"));
    ds->setFiltered(true);
    EXPECT_EQ(codes(model), (QStringList{"C", "A"}));
    ds->edit();
    ds->field(QStringLiteral("Qty")).setValue(2);
    ds->post(); // leaves the filter
    EXPECT_EQ(codes(model), (QStringList{"A"}));
    ds->setFiltered(false);
    ds->emptyDataSet();
    EXPECT_EQ(model.rowCount(), 0);
    // cancelChanges undoes everything since makeDataSet accepted the rows, bringing back A, B and
    // C.
    ds->cancelChanges();
    EXPECT_EQ(model.rowCount(), 3);
    // close empties the model, and createDataSet with one append brings a row back. Whole-table
    // changes such as these reach the views as model resets.
    ds->close();
    EXPECT_EQ(model.rowCount(), 0);
    ds->createDataSet();
    ds->append();
    EXPECT_EQ(model.rowCount(), 1);
    EXPECT_GE(reset.count(), 6);
    EXPECT_EQ(model.currentRow(), 0);
}

TEST_F(TestedModelTest, DisabledControlsResetTheModelOnceAtTheEnd)
{
    DataSetModel &model = *this->model;
    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    QSignalSpy reset(&model, &QAbstractItemModel::modelReset);

    // While controls are disabled, the model keeps the last row count it reported and emits no row
    // or data signals.
    ds->disableControls();
    for (int i = 0; i < 30; ++i) {
        ds->append();
        ds->field(QStringLiteral("Qty")).setValue(i);
        ds->post();
    }
    EXPECT_EQ(model.rowCount(), 3); // what the views were last told
    EXPECT_EQ(inserted.count(), 0);
    EXPECT_EQ(changed.count(), 0);
    // enableControls sends a single reset; the 30 appended rows then show, and the last one, row
    // 32, is current.
    ds->enableControls();
    EXPECT_EQ(reset.count(), 1);
    EXPECT_EQ(model.rowCount(), 33);
    EXPECT_EQ(model.currentRow(), 32);
}

TEST_F(DataSetModelTest, OutlivesItsDataSet)
{
    DataSetModel model(*ds);
    // Destroying the data set detaches it from the model, which then reports no data set, no rows
    // or columns, and refuses to change the current row.
    ds.reset();
    EXPECT_EQ(model.dataSet(), nullptr);
    EXPECT_EQ(model.rowCount(), 0);
    EXPECT_EQ(model.columnCount(), 0);
    EXPECT_FALSE(model.setCurrentRow(0));
}

} // namespace
