/*
 * Checks the report expression language and the number and date formatting it relies on. Each test
 * case evaluates a text expression against a fixture report, turns the result into text with
 * valueText, and compares it with the expected output or error message. The fixture fixes the data
 * sources, caller variables, template variables, print time and one registered function, so every
 * expected value can be traced from those inputs. FormatFloat and FormatValue are also called
 * directly, without a report.
 */
#include "report/report.h"
#include "report/values.h"

#include <gtest/gtest.h>

#include "fixtures.h"
#include "support/printers.h"

using namespace report;
using reporttest::dec;

namespace {

class ExpressionTest : public ::testing::Test
{
protected:
    ExpressionTest()
    {
        // One MasterData band named MasterData1 over Detail gives COUNT(GoodsCode, MasterData1) a
        // band to count; the SUM(Amount, NoBand) error case names a band that does not exist.
        Template t;
        Band lines;
        lines.kind = BandKind::MasterData;
        lines.name = QStringLiteral("MasterData1");
        lines.dataSource = QStringLiteral("Detail");
        t.bands.append(lines);
        // The third field marks whether the value is evaluated as an expression: StortStr prints
        // its literal text "GoodsCode", 小计 prints the sum, and Loop refers to itself and so is
        // used as the self-reference error case.
        t.variables = {{QStringLiteral("StortStr"), QStringLiteral("GoodsCode"), false},
                       {QStringLiteral("小计"), QStringLiteral("SUM(Amount)"), true},
                       {QStringLiteral("Loop"), QStringLiteral("Loop + 1"), true}};
        r.setTemplate(t);
        // Main is set before Detail, and that order decides bare-name lookup: Amount finds Main's
        // 1234.56 before Detail's first-row 50.00.
        r.setDataSource(QStringLiteral("Main"), reporttest::orderHeader());
        r.setDataSource(QStringLiteral("Detail"), reporttest::orderLines());
        r.setVariable(QStringLiteral("操作员"), QStringLiteral("O'Neil"));
        // A fixed print time makes DATE and TIME give stable text: 2024-06-01 and 09:30:05.
        r.setPrintTime(QDateTime(QDate(2024, 6, 1), QTime(9, 30, 5)));
        // The argument is read as text and parsed into a Decimal, so twice(21) gives 42; the
        // lower-case call also shows that function names are matched without regard to case.
        r.registerFunction(QStringLiteral("Twice"), [](const QVariantList &args) {
            return QVariant::fromValue(Decimal::fromString(args.value(0).toString()) * Decimal(2));
        });
    }

    // Every case goes through valueText, so booleans, Decimals and text are all compared as the
    // strings a report would print.
    QString eval(const char *expression) { return valueText(r.evaluate(QString::fromUtf8(expression))); }

    Report r;
};

TEST_F(ExpressionTest, Values)
{
    struct Case
    {
        const char *expression;
        const char *text;
    };
    // Decimal arithmetic keeps 0.1 + 0.2 exactly 0.3, and a true comparison prints as 是. Quantity
    // = '100' holds because the text is compared as a number.
    const Case cases[] = {
        {"1 + 2 * 3", "7"},
        {"(1 + 2) * 3", "9"},
        {"3 - 5", "-2"},
        {"10 / 4", "2.5"},
        {"0.1 + 0.2", "0.3"},
        {"'单号：' + Main.OrderNo", "单号：CG2024001"},
        {"OrderNo", "CG2024001"},
        {"'第' + 3 + '行'", "第3行"},
        // Outside the bands a bare name is looked up in the sources in the order
        // they were set; a qualified one in its own source's first row.
        {"Amount", "1234.56"},
        {"Detail.Amount", "50.00"},
        {"-Quantity", "-100.0000"},
        {"Quantity * Price", "50"},
        {"SUM(Amount)", "1234.56"},
        {"SUM(Detail.Quantity * Detail.Price)", "1234.56"},
        {"COUNT()", "3"},
        {"COUNT(GoodsCode, MasterData1)", "3"},
        {"AVG(Amount)", "411.52"},
        {"MIN(Price)", "0.5000"},
        {"MAX(GoodsCode)", "C-02"},
        {"IIF(Quantity > 1, '多', '少')", "多"},
        {"IIF(1 = 0, 1 / 0, 'safe')", "safe"},
        {"Price >= 0.5 AND NOT (GoodsCode = 'A-01')", "是"},
        {"Memo = ''", "是"},
        {"Quantity = '100'", "是"},
        {"FORMATFLOAT('#,##0.00', 1234567.891)", "1,234,567.89"},
        {"FORMATDATETIME('yyyy年MM月dd日', Main.OrderDate)", "2024年05月15日"},
        {"ChangeToCh(SUM(Amount))", "壹仟贰佰叁拾肆元伍角陆分"},
        {"changetoch(Main.Amount)", "壹仟贰佰叁拾肆元伍角陆分"},
        {"操作员", "O'Neil"},
        {"'It''s ' + 操作员", "It's O'Neil"},
        {"StortStr", "GoodsCode"},
        {"小计", "1234.56"},
        {"DATE", "2024-06-01"},
        {"TIME", "09:30:05"},
        {"UPPERCASE('abc') + LENGTH('汉字')", "ABC2"},
        {"COPY('ABCDEF', 2, 3)", "BCD"},
        {"TRIM('  x ')", "x"},
        {"ROUND(2.345, 2)", "2.35"},
        {"ROUND(-2.345, 2)", "-2.35"},
        {"twice(21)", "42"},
        {"[Main.OrderNo]", "CG2024001"},
    };
    for (const Case &c : cases) {
        // SCOPED_TRACE puts the failing expression into the report for that case, because every
        // case shares one EXPECT line.
        SCOPED_TRACE(c.expression);
        EXPECT_EQ(eval(c.expression), QString::fromUtf8(c.text));
    }
}

TEST_F(ExpressionTest, ErrorsAreExplained)
{
    struct Case
    {
        const char *expression;
        const char *message; // contained in the error's text
    };
    // Each message only has to appear inside the error's text. This lets an error add context
    // around the message, as with the quoted field or function name.
    const Case cases[] = {
        {"1 / 0", "除数为零"},
        {"NoSuchField + 1", "未知的变量或字段：NoSuchField"},
        {"Main.NoSuchField", "未知的变量或字段：Main.NoSuchField"},
        {"Foo(1)", "未知的函数：Foo"},
        {"(1 + 2", "缺少“)”"},
        {"'abc", "缺少右引号"},
        {"1 +", "表达式不完整"},
        {"1 2", "多余的内容“2”"},
        {"'a' * 2", "无法把“a”作为数字"},
        {"IIF(1, 2)", "函数 IIF 的参数个数不对"},
        {"SUM(Amount, NoBand)", "找不到数据区域：NoBand"},
        {"Loop", "变量“Loop”引用了自己"},
        {"ChangeToCh('abc')", "无法把“abc”作为数字"},
        {"99999999999 * 99999999999", "数值超出范围"},
        {"a ? b", "无法识别的字符“?”"},
    };
    // A case that evaluates without throwing is recorded as a failure and the loop goes on. An
    // exception that is not an ExpressionError leaves the test.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.expression);
        try {
            r.evaluate(QString::fromUtf8(c.expression));
            ADD_FAILURE() << "no error";
        } catch (const ExpressionError &e) {
            EXPECT_TRUE(e.message().contains(QString::fromUtf8(c.message))) << e.message().toStdString();
        }
    }
}

TEST(FormatFloat, Patterns)
{
    struct Case
    {
        const char *format;
        const char *value;
        const char *text;
    };
    // Rounding goes half away from zero, so -1.005 gives -1.01 and -2.5 gives -3. A negative value
    // that rounds to zero prints as 0.00 with no sign. With three sections separated by
    // semicolons, the patterns are used for positive, negative and zero values; 0.001 rounds to
    // zero and so prints 零. An empty pattern returns the value's own text, 12.30.
    const Case cases[] = {
        {"#,##0.00", "1234.5", "1,234.50"},
        {"#,##0.00", "-1234567.125", "-1,234,567.13"},
        {"0.00", "-0.004", "0.00"},
        {"0.00", "-1.005", "-1.01"},
        {"#.##", "0.5", ".5"},
        {"0.##", "2", "2"},
        {"0.##", "2.456", "2.46"},
        {"0", "2.5", "3"},
        {"0", "-2.5", "-3"},
        {"000", "7", "007"},
        {"¥#,##0.00", "1000000", "¥1,000,000.00"},
        {"0.00元", "3", "3.00元"},
        {"'共'0'件'", "12", "共12件"},
        {"#,##0.00;(#,##0.00);零", "-12.3", "(12.30)"},
        {"#,##0.00;(#,##0.00);零", "0.001", "零"},
        {"#,##0.00;(#,##0.00);零", "5", "5.00"},
        {"0.00000000", "1.5", "1.500000"},
        {"", "12.30", "12.30"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(formatFloat(QString::fromUtf8(c.format), Decimal::fromString(QString::fromUtf8(c.value))),
                  QString::fromUtf8(c.text))
            << c.format << " " << c.value;
}

TEST(FormatValue, DatesAndText)
{
    // A date string is formatted with a date pattern. A number pattern applied to text that is not
    // a number returns the text unchanged, and a null value gives an empty string.
    EXPECT_EQ(formatValue(QStringLiteral("2024-05-15"), QStringLiteral("yyyy年M月d日")), QStringLiteral("2024年5月15日"));
    EXPECT_EQ(formatValue(QStringLiteral("2024-05-15 08:09:10"), QStringLiteral("HH:mm")), QStringLiteral("08:09"));
    EXPECT_EQ(formatValue(QStringLiteral("12.5"), QStringLiteral("0.00")), QStringLiteral("12.50"));
    EXPECT_EQ(formatValue(QStringLiteral("螺栓"), QStringLiteral("0.00")), QStringLiteral("螺栓"));
    EXPECT_EQ(formatValue(QVariant(), QStringLiteral("0.00")), QString());
}

} // namespace
