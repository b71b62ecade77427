/*
 * Checks how rows of filter conditions become SQL. MakeFilterSQL reads a data set prepared by
 * OpenFilterTemp and returns two things: a where fragment in which each part is led by its
 * connective and each value is bound as :w1, :w2 and so on, and a bracketed explanation.
 * StripConnective, AndCondition and FormatModuleSQL fit such a fragment into a module query. The
 * plain tests compare texts. ConditionsTest runs the fragments against the demo tables and drives
 * TfrmFilterCondition through ShowFilter, using fields registered in XTFCondition for the demo
 * list window.
 */
#include "demomodule.h"

#include "framework/conditions.h"
#include "framework/frmfiltercondition.h"
#include "platform/dataset.h"

#include <QtWidgets/QComboBox>
#include <QtWidgets/QDateEdit>
#include <QtWidgets/QLineEdit>

#include <stdexcept>

namespace {

// One condition row: field expression, caption, data type, comparison word, connective, first and
// second value, and the text shown for the value.
struct Row
{
    const char *field;
    const char *caption;
    int dataType;
    const char *op;
    const char *andOr;
    const char *value1;
    const char *value2;
    const char *shown;
};

void fill(DataSet &rows, std::initializer_list<Row> list)
{
    // Each row is posted before the next is appended. Every column except DataType is written as
    // text decoded from UTF-8.
    OpenFilterTemp(rows);
    for (const Row &r : list) {
        rows.append();
        rows.field(QStringLiteral("FieldsName")).setValue(QString::fromUtf8(r.field));
        rows.field(QStringLiteral("CFieldName")).setValue(QString::fromUtf8(r.caption));
        rows.field(QStringLiteral("DataType")).setValue(r.dataType);
        rows.field(QStringLiteral("Operator")).setValue(QString::fromUtf8(r.op));
        rows.field(QStringLiteral("AndOr")).setValue(QString::fromUtf8(r.andOr));
        rows.field(QStringLiteral("CValue1")).setValue(QString::fromUtf8(r.value1));
        rows.field(QStringLiteral("CValue2")).setValue(QString::fromUtf8(r.value2));
        rows.field(QStringLiteral("CValue")).setValue(QString::fromUtf8(r.shown));
        rows.post();
    }
}

TEST(ConditionText, WhereAndExplanationOfATableOfConditions)
{
    DataSet rows;
    // The first row's empty connective still becomes " and". Type 5 compares the key 1111000001
    // while the explanation uses the shown name, so the quote reaches only the explanation. The
    // type 3 range binds two dates. The type 2 number is cast and bound as a Decimal.
    fill(rows, {{"a.ItemName", "名称", 1, "包含", "", "纸", "", "纸"},
                {"a.ClientNo", "客户", 5, "等于", "并且", "1111000001", "", "O'Neil 公司"},
                {"a.OrderDate", "日期", 3, "属于", "并且", "2024-05-01", "2024-05-15", "2024-05-01至2024-05-15"},
                {"a.Amount", "金额", 2, "大于", "或者", "5", "", "5"}});
    const FilterSql f = MakeFilterSQL(rows);
    EXPECT_EQ(f.where, QStringLiteral(" and lower(a.ItemName) LIKE lower(:w1) ESCAPE '\\' and a.ClientNo = :w2"
                                      " and date(a.OrderDate) >= :w3 AND date(a.OrderDate) <= :w4 Or a.Amount > CAST(:w5 AS NUMERIC)"));
    EXPECT_EQ(f.explain, QStringLiteral("【名称 包含 纸】 并且【客户：O'Neil 公司】 并且【时间段：2024-05-01至2024-05-15】 或者【金额 大于 5】 "));
    ASSERT_EQ(f.params.size(), 5);
    EXPECT_EQ(f.params[0].value.toString(), QStringLiteral("%纸%"));
    EXPECT_EQ(f.params[1].value.toString(), QStringLiteral("1111000001"));
    EXPECT_EQ(f.params[4].value.value<Decimal>(), Decimal::fromString(u"5"));
    // Only the leading connective is removed; the space before the condition stays.
    EXPECT_EQ(StripConnective(f.where).left(12), QStringLiteral(" lower(a.Ite"));
}

TEST(ConditionText, EveryComparisonWordHasItsSqlAndWording)
{
    struct Case
    {
        int dataType;
        const char *op;
        const char *where;
        const char *explain;
        const char *param;
    };
    // Text comparisons lower both sides. For the LIKE words, the value's % and _ are escaped with
    // a backslash: contains wraps the value in %, left-contains puts % before it, and
    // right-contains puts % after it. The date type compares date(F) and leaves the caption out of
    // the explanation. Type 4, given the equality word, is still a prefix LIKE and is explained
    // with another word. Type 6 is plain equality, explained as caption and value.
    const Case cases[] = {
        {1, "等于", " and lower(F) = lower(:w1)", "【C 等于 V】 ", "50%_'"},
        {1, "不等于", " and NOT (lower(F) = lower(:w1))", "【C 不等于 V】 ", "50%_'"},
        {1, "包含", " and lower(F) LIKE lower(:w1) ESCAPE '\\'", "【C 包含 V】 ", "%50\\%\\_'%"},
        {1, "不包含", " and lower(F) NOT LIKE lower(:w1) ESCAPE '\\'", "【C 不包含 V】 ", "%50\\%\\_'%"},
        {1, "左包含", " and lower(F) LIKE lower(:w1) ESCAPE '\\'", "【C 左包含 V】 ", "%50\\%\\_'"},
        {1, "右包含", " and lower(F) LIKE lower(:w1) ESCAPE '\\'", "【C 右包含 V】 ", "50\\%\\_'%"},
        {3, "等于", " and date(F) = :w1", "【 等于 V】 ", "2024-05-15"},
        {4, "等于", " and F LIKE :w1 ESCAPE '\\'", "【C 属于 V】 ", "0001%"},
        {6, "等于", " and F = :w1", "【C：V】 ", "12"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.op);
        const bool date = c.dataType == 3;
        // Each type gets a value it accepts: text holding both wildcards and a quote, a date, a
        // code prefix, or a plain number.
        const char *value = c.dataType == 1 ? "50%_'" : date ? "2024-05-15" : c.dataType == 4 ? "0001" : "12";
        DataSet rows;
        fill(rows, {{"F", "C", c.dataType, c.op, "", value, "", "V"}});
        const FilterSql f = MakeFilterSQL(rows);
        EXPECT_EQ(f.where, QString::fromUtf8(c.where));
        EXPECT_EQ(f.explain, QString::fromUtf8(c.explain));
        ASSERT_FALSE(f.params.isEmpty());
        EXPECT_EQ(f.params.first().value.toString(), QString::fromUtf8(c.param));
    }
    // Input that no dialog lets through is refused, never pasted.
    DataSet bad;
    // A number-type row whose text is not a number makes MakeFilterSQL throw instead of building
    // SQL.
    fill(bad, {{"F", "C", 2, "大于", "", "5 or 1=1", "", "V"}});
    EXPECT_THROW(MakeFilterSQL(bad), std::invalid_argument);
}

TEST(ConditionText, LeadingConnectiveIsStripped)
{
    EXPECT_EQ(StripConnective(QStringLiteral(" and a.GoodsName like :w1")), QStringLiteral(" a.GoodsName like :w1"));
    EXPECT_EQ(StripConnective(QStringLiteral(" Or B > :w1")), QStringLiteral(" B > :w1"));
    // The second part is bracketed, so its Or cannot widen the first part.
    EXPECT_EQ(AndCondition(QStringLiteral("1=1"), QStringLiteral(" A = :w1 Or B = :w2")),
              QStringLiteral("1=1 And ( A = :w1 Or B = :w2)"));
    EXPECT_EQ(FormatModuleSQL(QStringLiteral("SELECT * FROM T WHERE %s ORDER BY 1"), QStringLiteral("1=2")),
              QStringLiteral("SELECT * FROM T WHERE 1=2 ORDER BY 1"));
}

TEST(ConditionText, NumbersAndDates)
{
    // Accepted numbers have an optional minus, digits, and at most one point, which needs digits
    // before it; the eight-digit negative is refused as well.
    const std::pair<const char *, bool> numbers[] = {{"12", true},   {"12.5", true}, {"-3.25", true}, {"12,5", false},
                                                     {".5", false},  {"1.2.3", false}, {"1e3", false}, {"", false},
                                                     {"-99999999", false}, {"abc", false}};
    for (const auto &[text, ok] : numbers)
        EXPECT_EQ(IsNumber(QString::fromLatin1(text)), ok) << text;
    // Dates must be yyyy-MM-dd and a real day, so 29 February passes only in a leap year.
    EXPECT_TRUE(IsDate(QStringLiteral("2024-02-29")));
    EXPECT_FALSE(IsDate(QStringLiteral("2023-02-29")));
    EXPECT_FALSE(IsDate(QStringLiteral("2024/05/01")));
}

class ConditionsTest : public demo::DemoTest
{
protected:
    QStringList codes(const FilterSql &f)
    {
        // The fragment loses its connective and is bracketed after 1=1, the way a module query
        // takes it, and the codes come back ordered.
        return column(QStringLiteral("SELECT a.ItemCode FROM DemoItem a LEFT JOIN DemoType t ON t.TypeNo = a.TypeNo WHERE ")
                          + AndCondition(QStringLiteral("1=1"), StripConnective(f.where))
                          + QStringLiteral(" ORDER BY a.ItemCode"),
                      f.params);
    }
    void addCondition(const char *field, const char *caption, int dataType, int typeValue, int demand = 0)
    {
        // The counter is static, so FilterIDs keep rising across tests within one run and never
        // repeat.
        static int n = 0;
        shared().exec(QStringLiteral("INSERT INTO XTFCondition (FilterID, ModuleNo, FieldsName, CFieldName, DataType, "
                                     "TypeValue, DemandFlag) VALUES (:id, 'frmDemoItemInfo', :f, :c, :d, :t, :m)"),
                      {{QStringLiteral("id"), QString::number(++n)},
                       {QStringLiteral("f"), QString::fromUtf8(field)},
                       {QStringLiteral("c"), QString::fromUtf8(caption)},
                       {QStringLiteral("d"), dataType},
                       {QStringLiteral("t"), typeValue},
                       {QStringLiteral("m"), demand}});
    }
};

TEST_P(ConditionsTest, TypedQuotesAndWildcardsMatchLiterally)
{
    const QString top = addType(QStringLiteral("01"), QStringLiteral("纸类"));
    const QString sub = addType(QStringLiteral("02"), QStringLiteral("纸箱"), top, top);
    addType(QStringLiteral("03"), QStringLiteral("其他"));
    addItem(QStringLiteral("1"), QStringLiteral("A1"), QStringLiteral("O'Neil"), top);
    addItem(QStringLiteral("2"), QStringLiteral("A2"), QStringLiteral("50% 纸"), sub);
    addItem(QStringLiteral("3"), QStringLiteral("A3"), QStringLiteral("50 纸"));
    addItem(QStringLiteral("4"), QStringLiteral("A4"), QStringLiteral("Paper_1"));
    addItem(QStringLiteral("5"), QStringLiteral("A5"), QStringLiteral("PaperX1"));
    // DownLogNo becomes 3, 6, 9, 12 and 15 for A1 to A5.
    shared().exec(QStringLiteral("UPDATE DemoItem SET DownLogNo = CAST(ItemNo AS INTEGER) * 3"));

    struct Case
    {
        Row row;
        const char *codes;
    };
    // Equality ignores case, so o'neil finds O'Neil, while % and _ match only themselves.
    // Left-contains "% 纸" finds the name ending that way but not "50 纸", and right-contains
    // "paper" finds names starting with it. Above 7.5 gives 9, 12 and 15. AutoCode 11110001 as a
    // prefix takes the top category and its sub-category.
    const Case cases[] = {
        {{"a.ItemName", "名称", 1, "等于", "", "o'neil", "", ""}, "A1"},
        {{"a.ItemName", "名称", 1, "包含", "", "%", "", ""}, "A2"},
        {{"a.ItemName", "名称", 1, "包含", "", "_", "", ""}, "A4"},
        {{"a.ItemName", "名称", 1, "不包含", "", "'", "", ""}, "A2 A3 A4 A5"},
        {{"a.ItemName", "名称", 1, "左包含", "", "% 纸", "", ""}, "A2"},
        {{"a.ItemName", "名称", 1, "右包含", "", "paper", "", ""}, "A4 A5"},
        {{"a.DownLogNo", "序号", 2, "大于", "", "7.5", "", ""}, "A3 A4 A5"},
        {{"a.DownLogNo", "序号", 2, "小于等于", "", "6", "", ""}, "A1 A2"},
        {{"t.AutoCode", "类别", 4, "等于", "", "11110001", "", ""}, "A1 A2"},
        {{"a.ItemNo", "内码", 5, "等于", "", "3", "", ""}, "A3"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.row.op);
        DataSet rows;
        fill(rows, {c.row});
        EXPECT_EQ(codes(MakeFilterSQL(rows)).join(u' '), QString::fromUtf8(c.codes));
    }
    // Two conditions, the second joined by "or".
    DataSet rows;
    // Code A1 or DownLogNo above 12 gives A1 from the first part and A5, with 15, from the second.
    fill(rows, {{"a.ItemCode", "编号", 1, "等于", "", "A1", "", ""}, {"a.DownLogNo", "序号", 2, "大于", "或者", "12", "", ""}});
    EXPECT_EQ(codes(MakeFilterSQL(rows)).join(u' '), QStringLiteral("A1 A5"));
}

TEST_P(ConditionsTest, DateRangeIncludesBothWholeDays)
{
    // The content repeats the timestamp, so the result shows which timestamps matched.
    for (const char *at : {"2024-04-30 23:59:59", "2024-05-01 00:00:00", "2024-05-15 23:30:00", "2024-05-16 00:00:00"})
        shared().exec(QStringLiteral("INSERT INTO XTUserLog (UserNo, ActionDate, ActionContent) VALUES ('u', :d, :d)"),
                      {{QStringLiteral("d"), QString::fromLatin1(at)}});
    DataSet rows;
    fill(rows, {{"ActionDate", "日期", 3, "属于", "", "2024-05-01", "2024-05-15", "2024-05-01至2024-05-15"}});
    const FilterSql f = MakeFilterSQL(rows);
    EXPECT_EQ(f.explain, QStringLiteral("【时间段：2024-05-01至2024-05-15】 "));
    // The range compares date() of the column, so the whole last day counts. 23:30 on the 15th is
    // in, while midnight of the 16th and 23:59:59 on the 30th are out.
    EXPECT_EQ(column(QStringLiteral("SELECT ActionContent FROM XTUserLog WHERE 1=1") + f.where
                         + QStringLiteral(" ORDER BY ActionContent"),
                     f.params),
              QStringList({QStringLiteral("2024-05-01 00:00:00"), QStringLiteral("2024-05-15 23:30:00")}));
}

TEST_P(ConditionsTest, DialogChecksInputKeepsRowsAndRequiresDemandedFields)
{
    // Three fields are offered, and only DownLogNo is demanded.
    addCondition("a.ItemName", "名称", 1, 1);
    addCondition("a.DownLogNo", "序号", 2, 1, 1);
    addCondition("a.TypeNo", "类别", 5, 31);
    TfrmDemoItemInfo window;
    FilterSql where;

    // First showing: refusals, then two conditions, the demanded one missing at first.
    whenModal([&] {
        auto *d = window.findChild<TfrmFilterCondition *>();
        // Each refused Add gives one message, in order: no field, no value, "12,5" not a number,
        // and the type field with text matching no listed value, counted as no value. Save then
        // refuses the missing demanded field and the dialog stays open, until DownLogNo above 12.5
        // is added with "or".
        d->suitbAddClick();
        d->chooseField(QStringLiteral("名称"));
        EXPECT_EQ(d->cmbOperator->currentText(), QStringLiteral("包含"));
        d->suitbAddClick();
        d->edtValue->setText(QStringLiteral("纸"));
        d->suitbAddClick();
        d->chooseField(QStringLiteral("序号"));
        d->edtValue->setText(QStringLiteral("12,5"));
        d->suitbAddClick();
        d->chooseField(QStringLiteral("类别"));
        d->cmbValue->setCurrentText(QStringLiteral("别的"));
        d->suitbAddClick();
        d->suitbSaveClick();
        EXPECT_TRUE(d->isVisible());
        d->chooseField(QStringLiteral("序号"));
        d->cmbOperator->setCurrentText(QStringLiteral("大于"));
        d->suiComboBox1->setCurrentText(QStringLiteral("或者"));
        d->edtValue->setText(QStringLiteral("12.5"));
        d->suitbAddClick();
        d->suitbSaveClick();
    });
    ASSERT_TRUE(ShowFilter(&window, window.dtsQuery, where));
    EXPECT_EQ(messages.texts(),
              QStringList({QStringLiteral("请选择条件项目！ "), QStringLiteral("请输入条件值！ "),
                           QStringLiteral("你输入的不是数字类型,请输入数字！ "), QStringLiteral("请输入条件值！ "),
                           QStringLiteral("查询条件 [a.DownLogNo] 为必须添加的条件！\r请将它添加到查询条件中。")}));
    EXPECT_EQ(messages.shown().first().caption, QStringLiteral("提示"));
    // The returned where has no leading connective.
    EXPECT_EQ(where.where, QStringLiteral(" lower(a.ItemName) LIKE lower(:w1) ESCAPE '\\' Or a.DownLogNo > CAST(:w2 AS NUMERIC)"));
    EXPECT_EQ(where.explain, QStringLiteral("【名称 包含 纸】 或者【序号 大于 12.5】 "));

    // Second showing: the rows are still there; cancelling gives nothing.
    whenModal([&] {
        auto *d = window.findChild<TfrmFilterCondition *>();
        // The rows added earlier live in the window's dtsQuery, so the dialog shows them again.
        EXPECT_EQ(d->dtsQuery->recordCount(), 2);
        d->suitbCancelClick();
    });
    // Cancel still returns true, but with an empty where, and the rows stay in place.
    ASSERT_TRUE(ShowFilter(&window, window.dtsQuery, where));
    EXPECT_TRUE(where.isEmpty());
    EXPECT_EQ(window.dtsQuery.recordCount(), 2);
}

TEST_P(ConditionsTest, PickedAndListedValuesCompareTheirKeys)
{
    // Type 4 values come from a picker, so the value edit is read-only. ScriptedPickers answers
    // the picker request with the given row.
    addCondition("t.AutoCode", "类别", 4, 21);
    addCondition("a.TypeNo", "状态", 5, 34);
    testsupport::ScriptedPickers pickers;
    pickers.answerRow({{QStringLiteral("TypeNo"), QStringLiteral("11110001")},
                       {QStringLiteral("AutoCode"), QStringLiteral("11110001")},
                       {QStringLiteral("TypeName"), QStringLiteral("纸类")}});
    TfrmDemoItemInfo window;
    FilterSql where;
    whenModal([&] {
        auto *d = window.findChild<TfrmFilterCondition *>();
        d->chooseField(QStringLiteral("类别"));
        EXPECT_TRUE(d->edtValue->isReadOnly());
        d->btSelectTypeClick();
        d->suitbAddClick();
        d->chooseField(QStringLiteral("状态"));
        d->cmbValue->setCurrentText(QStringLiteral("已审核"));
        d->suitbAddClick();
        d->suitbSaveClick();
    });
    ASSERT_TRUE(ShowFilter(&window, window.dtsQuery, where));
    // Exactly one picker request is made, and it names TfrmGoodsType.
    ASSERT_EQ(pickers.requests().size(), 1);
    EXPECT_EQ(pickers.requests().first().picker, QStringLiteral("TfrmGoodsType"));
    // The type condition binds the picked AutoCode plus % and shows its TypeName. The listed
    // status binds "1", the key behind its text, while the explanation shows the text.
    EXPECT_EQ(where.explain, QStringLiteral("【类别 属于 纸类】 并且【状态：已审核】 "));
    ASSERT_EQ(where.params.size(), 2);
    EXPECT_EQ(where.params[0].value.toString(), QStringLiteral("11110001%"));
    EXPECT_EQ(where.params[1].value.toString(), QStringLiteral("1"));
}

JY_BOTH_ENGINES(ConditionsTest);

} // namespace
