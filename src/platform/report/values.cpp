/*
 * Turns report values held in QVariant into numbers, dates and display text. numberOf and dateOf
 * recognise what a value holds, and valueText gives plain text. formatValue applies a number
 * pattern when the format has an unquoted 0 or #, and a Qt date format otherwise. Number patterns
 * are split into positive;negative;zero sections and written by formatFloat. compareValues tries
 * numbers, then dates, then text.
 */
#include "report/values.h"

#include "platform/database.h"
#include "platform/decimal.h"

#include <QtCore/QDateTime>

namespace report {

std::optional<Decimal> numberOf(const QVariant &v, bool parseText)
{
    // Integer types convert exactly and doubles go through Decimal::fromDouble; strings count only
    // when parseText is set, and any other type, Bool included, gives nullopt.
    switch (v.metaType().id()) {
    case QMetaType::LongLong:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        return Decimal(qint64(v.toLongLong()));
    case QMetaType::Double:
        return Decimal::fromDouble(v.toDouble());
    case QMetaType::QString:
        if (parseText)
            return Decimal::parse(v.toString());
        return std::nullopt;
    default:
        if (v.metaType() == QMetaType::fromType<Decimal>())
            return v.value<Decimal>();
        return std::nullopt;
    }
}

bool isNumber(const QVariant &v)
{
    return numberOf(v, false).has_value();
}

namespace {

std::optional<QDateTime> dateOf(const QVariant &v)
{
    // A date becomes its start of day; a string must be an ISO date of exactly 10 characters, or
    // else its first 19 characters must match "yyyy-MM-dd HH:mm:ss", so anything after the seconds
    // is ignored.
    switch (v.metaType().id()) {
    case QMetaType::QDate:
        return v.toDate().startOfDay();
    case QMetaType::QDateTime:
        return v.toDateTime();
    case QMetaType::QString: {
        const QString s = v.toString().trimmed();
        if (s.size() == 10) {
            const QDate d = QDate::fromString(s, Qt::ISODate);
            if (d.isValid())
                return d.startOfDay();
        }
        const QDateTime dt = QDateTime::fromString(s.left(19), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        if (dt.isValid())
            return dt;
        return std::nullopt;
    }
    default:
        return std::nullopt;
    }
}

bool isNumberPattern(const QString &format)
{
    // Text inside single or double quotes is skipped up to the same quote character, so "'0' days"
    // is not a number pattern.
    bool quoted = false;
    QChar quote;
    for (QChar c : format) {
        if (quoted) {
            quoted = c != quote;
        } else if (c == u'\'' || c == u'"') {
            quoted = true;
            quote = c;
        } else if (c == u'0' || c == u'#') {
            return true;
        }
    }
    return false;
}

QStringList splitSections(const QString &format)
{
    // Splits on unquoted ';' into at most three sections; later semicolons stay in the third, and
    // quotes are kept for parsePattern. An empty format gives one empty section.
    QStringList sections{QString()};
    bool quoted = false;
    QChar quote;
    for (QChar c : format) {
        if (quoted)
            quoted = c != quote;
        else if (c == u'\'' || c == u'"')
            quoted = true, quote = c;
        else if (c == u';' && sections.size() < 3) {
            sections.append(QString());
            continue;
        }
        sections.last() += c;
    }
    return sections;
}

struct NumberPattern
{
    QString prefix, suffix;
    bool hasDigits = false;
    // Count of '0' before the point: the minimum number of integer digits.
    int intZeros = 0;
    bool grouping = false;
    // Position of the last '0' after the point: the minimum number of decimals kept.
    int decZeros = 0;
    int decimals = 0;
};

// Text before the first placeholder is the prefix, all other text the suffix.
NumberPattern parsePattern(const QString &section)
{
    // Example: "#,##0.0#" gives grouping, intZeros 1, decimals 2 and decZeros 1. A point counts as
    // seen digits, so text after it is suffix; a comma after the point is literal text.
    NumberPattern p;
    bool quoted = false, point = false, seenDigit = false;
    QChar quote;
    for (QChar c : section) {
        if (quoted) {
            if (c == quote)
                quoted = false;
            else
                (seenDigit ? p.suffix : p.prefix) += c;
            continue;
        }
        if (c == u'\'' || c == u'"') {
            quoted = true;
            quote = c;
        } else if (c == u'0' || c == u'#') {
            seenDigit = p.hasDigits = true;
            if (point) {
                ++p.decimals;
                if (c == u'0')
                    p.decZeros = p.decimals;
            } else if (c == u'0') {
                ++p.intZeros;
            }
        } else if (c == u'.' && !point) {
            point = true;
            seenDigit = true;
        } else if (c == u',' && !point) {
            p.grouping = true;
        } else {
            (seenDigit ? p.suffix : p.prefix) += c;
        }
    }
    p.decimals = std::min(p.decimals, int(Decimal::MaxScale));
    p.decZeros = std::min(p.decZeros, p.decimals);
    return p;
}

// The magnitude of a value written by a pattern, without sign.
QString formatMagnitude(const NumberPattern &p, const Decimal &magnitude)
{
    if (!p.hasDigits)
        return p.prefix + p.suffix;
    // Example with "#,##0.0#" and 1234.5: "1234.50" loses the trailing 0 down to decZeros 1,
    // giving "5", then grouping gives "1,234.5".
    const QString digits = magnitude.withScale(p.decimals).toString();
    const qsizetype dot = digits.indexOf(u'.');
    QString intPart = dot < 0 ? digits : digits.left(dot);
    QString frac = dot < 0 ? QString() : digits.mid(dot + 1);
    while (frac.size() > p.decZeros && frac.endsWith(u'0'))
        frac.chop(1);
    // With no required integer digit, "#.##" writes 0.5 as ".5"; rightJustified then pads to
    // intZeros, so "000" writes 7 as "007".
    if (intPart == u"0" && p.intZeros == 0)
        intPart.clear();
    intPart = intPart.rightJustified(p.intZeros, u'0');
    if (p.grouping)
        for (qsizetype i = intPart.size() - 3; i > 0; i -= 3)
            intPart.insert(i, u',');
    return p.prefix + intPart + (frac.isEmpty() ? QString() : QString(u'.' + frac)) + p.suffix;
}

} // namespace

QString valueText(const QVariant &v)
{
    // Null gives empty text, and a bool gives one of two fixed words.
    if (v.isNull())
        return {};
    if (v.metaType().id() == QMetaType::Bool)
        return v.toBool() ? QStringLiteral("是") : QStringLiteral("否");
    if (v.metaType().id() == QMetaType::Double)
        return Decimal::fromDouble(v.toDouble()).toPlainString();
    // Dates print as the data layer hands them out: ISO text.
    const QVariant n = normaliseValue(v, FieldKind::Unknown);
    if (n.metaType() == QMetaType::fromType<Decimal>())
        return n.value<Decimal>().toString();
    return n.toString();
}

QString formatFloat(const QString &format, const Decimal &value)
{
    if (format.isEmpty())
        return value.toString();
    const QStringList sections = splitSections(format);
    const NumberPattern first = parsePattern(sections[0]);
    // Rounding to the first section's decimals happens before a section is chosen: with
    // "0.00;(0.00);'zero'", -0.004 rounds to zero and uses the third section, while -1234.5 gives
    // "(1234.50)".
    const Decimal magnitude = value.abs().rounded(first.decimals);
    if (magnitude.isZero() && sections.size() > 2 && !sections[2].isEmpty())
        return formatMagnitude(parsePattern(sections[2]), magnitude);
    // A negative value that rounds to zero is written as positive, without a minus sign.
    if (value.sign() < 0 && !magnitude.isZero()) {
        if (sections.size() > 1 && !sections[1].isEmpty()) {
            const NumberPattern neg = parsePattern(sections[1]);
            return formatMagnitude(neg, value.abs().rounded(neg.decimals));
        }
        return u'-' + formatMagnitude(first, magnitude);
    }
    return formatMagnitude(first, magnitude);
}

QString formatValue(const QVariant &v, const QString &format)
{
    // A number pattern also applies to strings that parse as numbers; a value that is neither a
    // number nor a date ignores the format.
    if (format.isEmpty() || v.isNull())
        return valueText(v);
    if (isNumberPattern(format)) {
        if (const auto n = numberOf(v, true))
            return formatFloat(format, *n);
        return valueText(v);
    }
    if (const auto dt = dateOf(v))
        return dt->toString(format);
    return valueText(v);
}

int compareValues(const QVariant &a, const QVariant &b)
{
    // Null sorts before every other value and two nulls are equal.
    if (a.isNull() || b.isNull())
        return a.isNull() == b.isNull() ? 0 : (a.isNull() ? -1 : 1);
    const auto na = numberOf(a, false), nb = numberOf(b, false);
    if (na && nb)
        return na->compare(*nb);
    const auto da = dateOf(a), db = dateOf(b);
    if (da && db)
        return *da < *db ? -1 : (*db < *da ? 1 : 0);
    // Strings are not parsed as numbers here, so "10" and "9" compare as text and "10" comes
    // first; the result is reduced to -1, 0 or 1.
    const int c = valueText(a).compare(valueText(b));
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

} // namespace report
