/*
 * Unit tests for Decimal: parsing and printing, rounding and truncation, exact arithmetic and its
 * errors, comparison and hashing across scales, conversion from double, and carrying a Decimal in
 * a QVariant.
 */
#include "platform/decimal.h"
#include "support/printers.h"

#include <gtest/gtest.h>

#include <QtCore/QVariant>

TEST(Decimal, ParsesAndPrints)
{
    struct Case
    {
        const char *in;
        const char *out;
    };
    // A plus sign is dropped and surrounding spaces and thousands separators are accepted.
    // toString keeps trailing zeros as parsed, so "12.30" stays "12.30". Beyond six fraction
    // digits the value is rounded half away from zero, so 0.1234565 becomes 0.123457 and
    // -0.1234565 becomes -0.123457.
    const Case cases[] = {
        {"0", "0"},          {"12.30", "12.30"},     {"-0.5", "-0.5"},
        {"+7", "7"},         {" 1,234.5 ", "1234.5"}, {"0.1234565", "0.123457"},
        {"-0.1234565", "-0.123457"}, {"0.1234564", "0.123456"}, {".5", "0.5"},
        {"9223372036854775807", "9223372036854775807"},
    };
    for (const Case &c : cases) {
        auto d = Decimal::parse(QString::fromUtf8(c.in));
        ASSERT_TRUE(d.has_value()) << c.in;
        EXPECT_EQ(d->toString(), QString::fromUtf8(c.out)) << c.in;
    }
    // Refused inputs: empty text, letters, a second point, a lone sign, exponent notation, and an
    // integer too large for qint64.
    for (const char *bad : {"", "abc", "1.2.3", "-", "1e5", "99999999999999999999"})
        EXPECT_FALSE(Decimal::parse(QString::fromUtf8(bad)).has_value()) << bad;
}

TEST(Decimal, RoundsHalfAwayFromZero)
{
    struct Case
    {
        const char *in;
        int places;
        const char *out;
    };
    // 1.25 at one place gives 1.3, so ties round away from zero and not to even. Rounding 1.2 to
    // four places does not pad it.
    const Case cases[] = {
        {"2.345", 2, "2.35"},  {"-2.345", 2, "-2.35"}, {"2.344", 2, "2.34"},
        {"0.5", 0, "1"},       {"-0.5", 0, "-1"},      {"1.25", 1, "1.3"},
        {"1.2", 4, "1.2"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(Decimal::fromString(QString::fromUtf8(c.in)).rounded(c.places).toString(), QString::fromUtf8(c.out))
            << c.in;
    // Padding to a fixed number of places comes from toString(places) instead.
    EXPECT_EQ(Decimal::fromString(u"1.2").toString(4), QStringLiteral("1.2000"));
    // truncated cuts toward zero, so -1.299 becomes -1.29, not -1.30.
    EXPECT_EQ(Decimal::fromString(u"-1.299").truncated(2).toString(), QStringLiteral("-1.29"));
}

TEST(Decimal, ArithmeticIsExact)
{
    const Decimal a = Decimal::fromString(u"0.1");
    const Decimal b = Decimal::fromString(u"0.2");
    EXPECT_EQ(a + b, Decimal::fromString(u"0.3"));
    EXPECT_EQ((a + b).toString(), QStringLiteral("0.3"));
    EXPECT_EQ((Decimal::fromString(u"12.5") * Decimal::fromString(u"3.25")).toString(), QStringLiteral("40.625"));
    // Quotients are carried to six places and rounded, so 10/3 gives 3.333333 and -2/3 gives
    // -0.666667.
    EXPECT_EQ((Decimal(10) / Decimal(3)).toString(), QStringLiteral("3.333333"));
    EXPECT_EQ((Decimal(-2) / Decimal(3)).toString(), QStringLiteral("-0.666667"));
    // The exact product 0.0000005 comes out as 0.000001, rounded half away from zero at six
    // places.
    EXPECT_EQ((Decimal::fromString(u"0.001") * Decimal::fromString(u"0.0005")).toString(), QStringLiteral("0.000001"));
    // Decimal() is zero, as the sum below shows by starting from it, so this divides by zero.
    EXPECT_THROW(Decimal(1) / Decimal(), std::domain_error);
    EXPECT_THROW(Decimal::fromMantissa(std::numeric_limits<qint64>::max(), 0) + Decimal(1), std::overflow_error);
    Decimal sum;
    for (int i = 0; i < 1000; ++i)
        sum += Decimal::fromString(u"0.01");
    // A thousand additions of 0.01 give exactly 10, which binary doubles would not.
    EXPECT_EQ(sum, Decimal(10));
}

TEST(Decimal, ComparesAcrossScales)
{
    EXPECT_EQ(Decimal::fromString(u"1.50"), Decimal::fromString(u"1.5"));
    EXPECT_LT(Decimal::fromString(u"1.499"), Decimal::fromString(u"1.5"));
    EXPECT_GT(Decimal::fromString(u"-1"), Decimal::fromString(u"-1.01"));
    // Equal values with different scales hash alike, so they work as the same QHash key.
    EXPECT_EQ(qHash(Decimal::fromString(u"1.50")), qHash(Decimal::fromString(u"1.5")));
    EXPECT_EQ(Decimal::fromString(u"1.500").toPlainString(), QStringLiteral("1.5"));
}

TEST(Decimal, ConvertsFromDoubleByDecimalIntent)
{
    // The double sum 0.30000000000000004 becomes the shortest decimal that round-trips, 0.3. The
    // double nearest 2.675 lies just below it, yet it rounds up to 2.68.
    EXPECT_EQ(Decimal::fromDouble(0.1 + 0.2).toPlainString(), QStringLiteral("0.3"));
    EXPECT_EQ(Decimal::fromDouble(2.675, 2).toString(), QStringLiteral("2.68"));
    EXPECT_EQ(Decimal::fromDouble(-1234567.891).toPlainString(), QStringLiteral("-1234567.891"));
}

TEST(Decimal, TravelsInQVariant)
{
    // Registration comes before the first QVariant conversion, so that v.toString can render the
    // value.
    registerDecimalMetaType();
    const QVariant v = QVariant::fromValue(Decimal::fromString(u"3.14"));
    EXPECT_EQ(v.toString(), QStringLiteral("3.14"));
    EXPECT_EQ(v.value<Decimal>(), Decimal::fromString(u"3.14"));
}
