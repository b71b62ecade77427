/*
 * Table tests for rendering decimal amounts as Chinese numerals. Each case parses a Latin-1
 * decimal string into a Decimal. The Decimal goes through MoneyToChinese, or through
 * NumberToChinese in Plain mode, and the result is compared with the expected UTF-8 text. A
 * failure is tagged with its input.
 */
#include "platform/chinesenumerals.h"
#include "platform/decimal.h"

#include <gtest/gtest.h>

#include "support/printers.h"

namespace {

struct Case
{
    const char *value;
    const char *text;
};

// Parsing with Decimal::fromString keeps the exact decimal, so 100.456 reaches the converter
// unrounded. Money mode then rounds to two places and gives 100.46.
QString money(const char *value)
{
    return MoneyToChinese(Decimal::fromString(QString::fromLatin1(value)));
}

TEST(ChineseNumerals, MoneyTable)
{
    // Each value is the input decimal text and each text is the expected output.
    const Case cases[] = {
        {"0", "零元整"},
        {"0.5", "伍角"},
        {"0.05", "伍分"},
        {"10.5", "拾元伍角"},
        {"1234.56", "壹仟贰佰叁拾肆元伍角陆分"},
        {"12.05", "拾贰元零伍分"},
        {"1001", "壹仟零壹元整"},
        {"1010", "壹仟零壹拾元整"},
        {"100.456", "壹佰元肆角陆分"},
        {"-20", "负贰拾元整"},
        {"10500", "壹万零伍佰元整"},
        {"11000", "壹万壹仟元整"},
        {"150000", "拾伍万元整"},
        {"100001234", "壹亿零壹仟贰佰叁拾肆元整"},
        {"100000123", "壹亿零壹佰贰拾叁元整"},
        {"110000000", "壹亿壹仟万元整"},
        {"100001000", "壹亿零壹仟元整"},
        // Beyond the examples: scale kept by the data layer, rounding up to a whole
        // yuan, thousands of 亿, and a negative amount that rounds to zero.
        {"12.30", "拾贰元叁角"},
        {"99.995", "壹佰元整"},
        {"0.005", "壹分"},
        {"-0.004", "零元整"},
        {"-1234.56", "负壹仟贰佰叁拾肆元伍角陆分"},
        {"10", "拾元整"},
        {"20", "贰拾元整"},
        {"1000000000000", "壹万亿元整"},
        {"123456789012.34", "壹仟贰佰叁拾肆亿伍仟陆佰柒拾捌万玖仟零壹拾贰元叁角肆分"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(money(c.value), QString::fromUtf8(c.text)) << c.value;
}

TEST(ChineseNumerals, PlainMode)
{
    // Plain mode keeps every fractional digit instead of rounding, so 100.456 reads out all three
    // digits after the point.
    const Case cases[] = {
        {"3.14", "叁点壹肆"},
        {"0.5", "零点伍"},
        {"0", "零"},
        {"15", "拾伍"},
        {"-2.50", "负贰点伍"},
        {"100.456", "壹佰点肆伍陆"},
        {"0.000001", "零点零零零零零壹"},
        {"10500", "壹万零伍佰"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(NumberToChinese(ChineseNumberMode::Plain, Decimal::fromString(QString::fromLatin1(c.value))),
                  QString::fromUtf8(c.text))
            << c.value;
}

} // namespace
