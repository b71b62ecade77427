/*
 * Spells a Decimal in Chinese capital numerals. The integer digits are cut into four-digit groups
 * from the right. groupWords spells one group, lowerGroupWords adds the 零 a group needs after a
 * higher one, and integerWords joins the groups with 万 and 亿, recursing for the digits above 亿.
 * NumberToChinese reads the Decimal's text and splits it at the point. It then appends either 元, 角
 * and 分 (money) or 点 with each digit (plain).
 */
#include "platform/chinesenumerals.h"

#include "platform/decimal.h"

namespace {

const QString kDigit[] = {QStringLiteral("零"), QStringLiteral("壹"), QStringLiteral("贰"), QStringLiteral("叁"), QStringLiteral("肆"),
                          QStringLiteral("伍"), QStringLiteral("陆"), QStringLiteral("柒"), QStringLiteral("捌"), QStringLiteral("玖")};

int digitAt(QStringView s, qsizetype i)
{
    // Expects an ASCII digit at i and returns its offset from '0'.
    return s[i].unicode() - u'0';
}

// Four digits, thousands to units, with the zero and trailing-zero rules.
QString groupWords(QStringView four)
{
    // Example 1050: d1=1 gives 壹仟, the zero hundreds after a thousand gives 零, d3=5 gives 伍拾, and
    // d4=0 gives nothing. The result is 壹仟零伍拾.
    const int d1 = digitAt(four, 0), d2 = digitAt(four, 1), d3 = digitAt(four, 2), d4 = digitAt(four, 3);
    QString thousands, hundreds, tens, units;
    if (d1 != 0)
        thousands = kDigit[d1] + QStringLiteral("仟");
    if (d2 != 0)
        hundreds = kDigit[d2] + QStringLiteral("佰");
    else if (d1 != 0)
        hundreds = QStringLiteral("零");
    if (d3 != 0)
        tens = (d1 == 0 && d2 == 0 && d3 == 1) ? QStringLiteral("拾") : kDigit[d3] + QStringLiteral("拾");
    else if (d2 != 0)
        tens = QStringLiteral("零");
    if (d4 != 0)
        units = kDigit[d4];
    // Removes zero markers that would dangle at the end. For 1000, 壹仟零 becomes 壹仟; for 1200, 壹仟贰佰零
    // becomes 壹仟贰佰.
    if (four.endsWith(u"000"))
        hundreds.clear(), tens.clear(), units.clear();
    else if (four.endsWith(u"00"))
        tens.clear(), units.clear();
    else if (four.endsWith(u'0'))
        units.clear();
    return thousands + hundreds + tens + units;
}

QString padded(QStringView digits)
{
    // Pads a short highest group to four digits, so 56 becomes 0056.
    return digits.toString().rightJustified(4, u'0');
}

// A group below the highest one: read after a zero when its thousands digit is 0.
QString lowerGroupWords(QStringView four)
{
    const int value = four.toInt();
    // An all-zero group adds nothing. A group below 1000 is preceded by 零, since zeros separate it
    // from the group above.
    if (value == 0)
        return {};
    return value < 1000 ? QString(QStringLiteral("零") + groupWords(four)) : groupWords(four);
}

// Words of the integer digits (no leading zeros, "0" for zero).
QString integerWords(QStringView digits)
{
    const qsizetype n = digits.size();
    if (digits == u"0")
        return QStringLiteral("零");
    if (n <= 4)
        return groupWords(padded(digits));
    // For five to eight digits: the digits above the last four, then 万, then the last group.
    // Example: 120005 gives 拾贰万零伍.
    if (n <= 8)
        return integerWords(digits.first(n - 4)) + QStringLiteral("万") + lowerGroupWords(digits.last(4));
    // Above eight digits, everything before the last eight is spelled recursively (and may itself
    // hold 万), followed by 亿. Example: 100000005 gives 壹亿零伍.
    QString w = integerWords(digits.first(n - 8)) + QStringLiteral("亿");
    const QStringView middle = digits.sliced(n - 8, 4);
    const QStringView last = digits.last(4);
    const int m = middle.toInt();
    // The middle group takes 万 only when nonzero. When it is zero and the last group is 1000 or
    // more, a single 零 marks the skipped group. A last group below 1000 adds its own 零 through
    // lowerGroupWords.
    if (m != 0)
        w += (m < 1000 ? QStringLiteral("零") : QString()) + groupWords(middle) + QStringLiteral("万");
    else if (last.toInt() >= 1000)
        w += QStringLiteral("零");
    return w + lowerGroupWords(last);
}

} // namespace

QString NumberToChinese(ChineseNumberMode mode, const Decimal &value)
{
    // Money is rounded before the sign is taken, so -0.001 reads 零元整, not 负零元整.
    const Decimal v = (mode == ChineseNumberMode::Money ? value.rounded(2) : value).normalized();
    const QString sign = v.sign() < 0 ? QStringLiteral("负") : QString();
    // Digits are read from the text of the absolute value, so the sign is added separately.
    const QString text = v.abs().toString();
    const qsizetype point = text.indexOf(u'.');
    const QStringView intDigits = point < 0 ? QStringView(text) : QStringView(text).first(point);
    const QString fraction = point < 0 ? QString() : text.mid(point + 1);

    const QString w = integerWords(intDigits);
    // With no fractional digits, money ends in 元整 and plain ends at the integer.
    if (fraction.isEmpty())
        return mode == ChineseNumberMode::Money ? QString(sign + w + QStringLiteral("元整")) : QString(sign + w);

    QString d;
    // Plain mode spells each fractional digit as written.
    if (mode == ChineseNumberMode::Plain) {
        for (QChar c : fraction)
            d += kDigit[c.unicode() - u'0'];
        return sign + w + QStringLiteral("点") + d;
    }
    // Pads the fraction to two digits, so .5 reads as 50 and gives 伍角 with no 分.
    const QString f = fraction.leftJustified(2, u'0');
    // A zero jiao gives 零 only when there are whole yuan: 1.05 reads 壹元零伍分, and 0.05 reads 伍分.
    if (f[0] != u'0')
        d += kDigit[f[0].unicode() - u'0'] + QStringLiteral("角");
    else if (w != u"零")
        d += QStringLiteral("零");
    if (f[1] != u'0')
        d += kDigit[f[1].unicode() - u'0'] + QStringLiteral("分");
    // With no whole yuan, 零元 is left out, so 0.5 reads 伍角.
    return w == u"零" ? QString(sign + d) : QString(sign + w + QStringLiteral("元") + d);
}

QString MoneyToChinese(const Decimal &amount)
{
    return NumberToChinese(ChineseNumberMode::Money, amount);
}
