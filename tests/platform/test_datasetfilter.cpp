/*
 * Checks the text filter and sort of DataSet against the six rows from goods(). Each filter or
 * sort text is applied, and the view's No column, read through columnOf, is compared with the
 * expected rows. A filter only takes effect while setFiltered(true) is on. setFilter, setSort,
 * post and record moves all reshape the view, so the tests also follow which record is current
 * after each change. Refused texts are read through messageOf and must leave the earlier filter or
 * sort in place.
 */
#include "platform/dataset.h"
#include "platform/datasetfilter.h"

#include "support/printers.h"
#include "test_dataset.h"

#include <gtest/gtest.h>

namespace {

// A filter or sort text and the rows it shows, by their No.
struct ViewCase
{
    const char *text;
    QStringList rows;
};

// Builds a Decimal value from its text, for the Price cells of the test rows.
QVariant dec(const char *text)
{
    return QVariant::fromValue(Decimal::fromString(QString::fromLatin1(text)));
}

// Rows numbered 1 to 6 in the No field, with nulls, empty texts, quotes and
// wildcard characters in the data.
std::unique_ptr<DataSet> goods()
{
    return makeDataSet({{QStringLiteral("No"), FieldKind::Integer},
                        {QStringLiteral("Code"), FieldKind::Text},
                        {QStringLiteral("Name"), FieldKind::Text},
                        {QStringLiteral("Qty"), FieldKind::Integer},
                        {QStringLiteral("Price"), FieldKind::Decimal},
                        {QStringLiteral("Flag"), FieldKind::Integer},
                        {QStringLiteral("Goods Name"), FieldKind::Text},
                        {QStringLiteral("Day"), FieldKind::Text}},
                       {
                           {1, "A1", "O'Neil", 5, dec("12.50"), 1, "x", "2024-01-05"},
                           {2, "a2", "50% off", 10, dec("9.5"), 0, QVariant(), "2024-02-01"},
                           {3, "B1", "a_b", QVariant(), dec("100"), 1, "", QVariant()},
                           {4, QVariant(), "", 0, QVariant(), 0, "y", "2023-12-31"},
                           {5, "C9", "Abc", -3, dec("0.25"), 1, "x", "2024-01-05 10:00:00"},
                           {6, "b10", "a%b", 10, dec("10"), 0, "z", "2024-03-01"},
                       });
}

TEST(DataSetFilter, ExpressionsSelectTheRightRecords)
{
    // Row 3 has a null Qty and row 4 a null Code and Price, so every comparison against those
    // cells drops the row. For Qty > Price only row 2 passes, as 10 > 9.5, while row 6 has 10
    // against 10. Like treats % and * as any run of characters and _ as exactly one, ignoring
    // case, so 'a_b' matches both a_b and a%b. Numbers are matched through their text, so '1%'
    // finds the two tens.
    const ViewCase cases[] = {
        {"", {"1", "2", "3", "4", "5", "6"}},
        {"1=1", {"1", "2", "3", "4", "5", "6"}},
        {"1=0", {}},
        {"Qty=5", {"1"}},
        {"Qty<>5", {"2", "4", "5", "6"}}, // a null compares false
        {"Qty != 5", {"2", "4", "5", "6"}},
        {"Qty>0", {"1", "2", "6"}},
        {"Qty>=10", {"2", "6"}},
        {"Qty<0", {"5"}},
        {"Qty<=0", {"4", "5"}},
        {"Qty = -3", {"5"}},
        {"Price>10", {"1", "3"}},
        {"Price=0.25", {"5"}},
        {"Price=.25", {"5"}},
        {"Price='9.50'", {"2"}}, // text against a number compares as numbers
        {"Qty='abc'", {}},
        {"Qty > Price", {"2"}}, // two fields, integer against decimal
        {"Code=Null", {"4"}},
        {"code = null", {"4"}},
        {"Code<>Null", {"1", "2", "3", "5", "6"}},
        {"Code Is Null", {"4"}},
        {"Code is not null", {"1", "2", "3", "5", "6"}},
        {"[Goods Name]=Null or [Goods Name]=''", {"2", "3"}},
        {"[Goods Name]='x'", {"1", "5"}},
        {"Code='a1'", {"1"}}, // text ignores case
        {"Code>'B'", {"3", "5", "6"}},
        {"Name='O''Neil'", {"1"}},
        {"Name Like '%off'", {"2"}},
        {"Name Like 'a_b'", {"3", "6"}},
        {"Name Like 'A%'", {"3", "5", "6"}},
        {"Name Like 'A*'", {"3", "5", "6"}},
        {"Name Not Like 'a%'", {"1", "2", "4"}},
        {"Name Like '%''%'", {"1"}},
        {"Code Like 'a_'", {"1", "2"}},
        {"Qty Like '1%'", {"2", "6"}},
        {"Flag=1 And Qty>0", {"1"}},
        {"Flag=1 Or Qty>5", {"1", "2", "3", "5", "6"}},
        {"Code='a2' Or Flag=1 And Qty<0", {"2", "5"}}, // And binds tighter than Or
        {"(Code='a2' Or Flag=1) And Qty<0", {"5"}},
        {"Not Flag=1", {"2", "4", "6"}},
        {"Not Flag=1 And Qty>0", {"2", "6"}}, // Not binds tighter than And
        {"Not (Flag=1 Or Qty=0)", {"2", "6"}},
        {"qty=5 AND flag=1", {"1"}},
        {"Day>='2024-01-05'", {"1", "2", "5", "6"}},
        {"Day<#2024-01-01#", {"4"}},
    };
    auto ds = goods();
    // Filtering is switched on once; each setFilter below replaces the condition and refilters the
    // view at once.
    ds->setFiltered(true);
    for (const ViewCase &c : cases) {
        ds->setFilter(QString::fromUtf8(c.text));
        // The filter text is printed with any failure so the failing case can be told apart.
        EXPECT_EQ(columnOf(*ds, QStringLiteral("No")), c.rows) << c.text;
    }
}

TEST(DataSetFilter, SyntaxErrorsNameThePosition)
{
    // Positions count from 1, and a missing token at the end points one past the text, so the
    // four-character "Qty=" reports 5.
    EXPECT_EQ(messageOf([] { FilterExpression(QStringLiteral("Qty=")); }),
              QStringLiteral("过滤条件“Qty=”第 5 个字符处有误：缺少字段名或值"));
    struct Case
    {
        const char *filter;
        int position;
        const char *detail;
    };
    // Each position points at the offending character: the 5 in "Qty 5", the extra ) at 6, the
    // first letter of an extra word, the opening quote or bracket of an unclosed literal, or the
    // end of the text for a missing ) or operand.
    const Case cases[] = {
        {"Qty 5", 5, "缺少比较运算符"},
        {"(Qty=5", 7, "缺少 )"},
        {"Qty=5)", 6, "多余的 )"},
        {"Qty=5 Flag=1", 7, "多余的“Flag”"},
        {"Name='abc", 6, "缺少结束的单引号"},
        {"[Qty=5", 1, "缺少 ]"},
        {"Qty=5 And", 10, "缺少字段名或值"},
        {"Qty ~ 5", 5, "无法识别的字符“~”"},
        {"Code Is 5", 9, "Is 后应为 Null 或 Not Null"},
        {"Qty = - x", 9, "负号后应为数字"},
        {"And Qty=1", 1, "此处应为字段名或值，而不是“And”"},
    };
    for (const Case &c : cases) {
        const QString text = QString::fromUtf8(c.filter);
        // The lambda builds a FilterExpression from the text alone, so the parser is checked
        // without any data set.
        EXPECT_EQ(messageOf([&] { FilterExpression e(text); }),
                  QStringLiteral("过滤条件“%1”第 %2 个字符处有误：%3").arg(text).arg(c.position).arg(QString::fromUtf8(c.detail)))
            << c.filter;
    }

    // A refused filter leaves the data set as it was.
    auto ds = goods();
    ds->setFilter(QStringLiteral("Flag=1"));
    ds->setFiltered(true);
    // A syntax error and an unknown field name are both refused. Afterwards the old Flag=1 filter
    // and its three rows (1, 3 and 5) remain.
    EXPECT_THROW(ds->setFilter(QStringLiteral("Flag=")), DataSetError);
    EXPECT_EQ(messageOf([&] { ds->setFilter(QStringLiteral("Nope=1")); }), QStringLiteral("字段不存在：Nope"));
    EXPECT_EQ(ds->filter(), QStringLiteral("Flag=1"));
    EXPECT_EQ(ds->recordCount(), 3);
}

TEST(DataSetFilter, FilteredSwitchesTheFilterOnAndOff)
{
    auto ds = goods();
    ds->setFilter(QStringLiteral("Flag=1"));
    // A condition set while filtering is off is kept but not applied.
    EXPECT_EQ(ds->recordCount(), 6);
    ds->setFiltered(true);
    EXPECT_EQ(ds->recordCount(), 3);
    ds->setFilter(QString()); // filtering on without a condition shows everything
    EXPECT_EQ(ds->recordCount(), 6);
    EXPECT_TRUE(ds->filtered());

    // A filter set before opening applies once the fields are there.
    DataSet later;
    // setFilter and setFiltered are accepted before any field exists. The condition then applies
    // to the rows posted after createDataSet, so the record with Qty 1 is left out of the view.
    later.setFilter(QStringLiteral("Qty>1"));
    later.setFiltered(true);
    later.addField(QStringLiteral("Qty"), FieldKind::Integer);
    later.createDataSet();
    for (int q : {1, 2, 3}) {
        later.append();
        later.field(QStringLiteral("Qty")).setValue(q);
        later.post();
    }
    EXPECT_EQ(columnOf(later, QStringLiteral("Qty")), (QStringList{"2", "3"}));
}

TEST(DataSetFilter, PostedRecordsAreCheckedAgain)
{
    auto ds = goods();
    ds->setFilter(QStringLiteral("Flag=1"));
    ds->setFiltered(true);
    ASSERT_EQ(columnOf(*ds, QStringLiteral("No")), (QStringList{"1", "3", "5"}));
    // next moves to record 3, the second one shown. Setting its Flag to 0 makes it fail the filter
    // when posted.
    ds->next();
    ds->edit();
    ds->field(QStringLiteral("Flag")).setValue(0);
    ds->post(); // leaves the view; the next record takes its place
    EXPECT_EQ(columnOf(*ds, QStringLiteral("No")), (QStringList{"1", "5"}));
    EXPECT_EQ(ds->field(QStringLiteral("No")).asInteger(), 5);

    // A new record that does not match disappears when posted, one that does stays.
    ds->append();
    // Record 7 keeps a null Flag, which fails Flag=1, so the count stays at two.
    ds->field(QStringLiteral("No")).setValue(7);
    ds->post();
    EXPECT_EQ(ds->recordCount(), 2);
    ds->append();
    ds->field(QStringLiteral("No")).setValue(8);
    ds->field(QStringLiteral("Flag")).setValue(1);
    ds->post();
    EXPECT_EQ(columnOf(*ds, QStringLiteral("No")), (QStringList{"1", "5", "8"}));

    // Clearing a flag on every record shown, record by record as the windows
    // do, reaches each one even though each leaves the view.
    int visited = 0;
    // Each edit is left unposted. next() posts it, the record leaves the view, and next lands on
    // the record that took its place instead of skipping it. The visits go 1, 5, 8, and the third
    // post leaves eof.
    for (ds->first(); !ds->eof(); ds->next()) {
        ds->edit();
        ds->field(QStringLiteral("Flag")).setValue(0);
        ++visited;
    }
    EXPECT_EQ(visited, 3);
    EXPECT_TRUE(ds->isEmpty());
    ds->setFiltered(false);
    // With filtering off, all eight records show in table order. Record 7 was posted without a
    // Flag and stays null.
    EXPECT_EQ(columnOf(*ds, QStringLiteral("Flag")), (QStringList{"0", "0", "0", "0", "0", "0", "null", "0"}));
}

TEST(DataSetSort, SortTextsOrderTheView)
{
    // Nulls come first ascending and last descending. Qty DESC keeps 2 before 6 for their shared
    // 10 and puts row 3's null last. "Flag ASC,Price DESC" gives the Flag 0 rows 6 (10), 2 (9.5)
    // and 4 (null), then the Flag 1 rows 3 (100), 1 (12.50) and 5 (0.25). Day sorts its texts as
    // text, so the timed 2024-01-05 follows the plain one.
    const ViewCase cases[] = {
        {"", {"1", "2", "3", "4", "5", "6"}},
        {"Code", {"4", "1", "3", "5", "2", "6"}}, // null first, then code points: upper case before lower
        {"Code ASC", {"4", "1", "3", "5", "2", "6"}},
        {"Code DESC", {"6", "2", "5", "3", "1", "4"}},
        {"Price", {"4", "5", "2", "6", "1", "3"}}, // decimals by value, not as text
        {"Qty DESC", {"2", "6", "1", "4", "5", "3"}}, // ties keep their order
        {"Flag ASC,Price DESC", {"6", "2", "4", "3", "1", "5"}},
        {"flag, [Goods Name] desc", {"6", "4", "2", "1", "5", "3"}},
        {"Day", {"3", "4", "1", "5", "2", "6"}},
    };
    auto ds = goods();
    for (const ViewCase &c : cases) {
        ds->setSort(QString::fromUtf8(c.text));
        EXPECT_EQ(columnOf(*ds, QStringLiteral("No")), c.rows) << c.text;
    }
    // A refused sort text, whether for an unknown field or a direction other than ASC or DESC,
    // leaves the last accepted sort, Day, in place.
    EXPECT_EQ(messageOf([&] { ds->setSort(QStringLiteral("Nope DESC")); }), QStringLiteral("字段不存在：Nope"));
    EXPECT_EQ(messageOf([&] { ds->setSort(QStringLiteral("Code UP")); }), QStringLiteral("排序条件有误：Code UP"));
    EXPECT_EQ(ds->sort(), QStringLiteral("Day"));
}

TEST(DataSetSort, SortKeepsTheCurrentRecordAndWorksWithTheFilter)
{
    auto ds = goods();
    // setRecNo counts from 1, so record 3 is No 3. Sorting by No DESC moves it to position 4 and
    // keeps it current.
    ds->setRecNo(3);
    ds->setSort(QStringLiteral("No DESC"));
    EXPECT_EQ(ds->field(QStringLiteral("No")).asInteger(), 3);
    EXPECT_EQ(ds->recNo(), 4);
    ds->setFilter(QStringLiteral("Flag=0"));
    ds->setFiltered(true); // the current record leaves: the first becomes current
    EXPECT_EQ(columnOf(*ds, QStringLiteral("No")), (QStringList{"6", "4", "2"}));
    EXPECT_EQ(ds->recNo(), 1);
    EXPECT_TRUE(ds->bof());
    // Dropping the sort restores table order while No 6, current since the filter, stays current.
    ds->setSort(QString());
    EXPECT_EQ(columnOf(*ds, QStringLiteral("No")), (QStringList{"2", "4", "6"}));
    EXPECT_EQ(ds->field(QStringLiteral("No")).asInteger(), 6);
}

} // namespace
