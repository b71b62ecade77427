/*
 * Holds the value rules shared by the data set. Each QVariant is sorted by meta type into Null,
 * Number, Text or Other, and comparison, equality, kind inference, conversion to a field kind,
 * number and text extraction, and display formatting all branch on that class. Numbers of any
 * integer, bool, double or Decimal type are compared and converted through Decimal. convert throws
 * DataSetError naming the field when a value cannot take the requested kind, and an
 * std::overflow_error raised during conversion becomes the same error. Dates are read only from
 * text in ISO form, and formatting understands a small set of number and date pattern characters.
 */
#include "platform/datasetvalue.h"

#include "platform/dataset.h"

#include <cmath>

namespace datasetvalue {

namespace {

int decimalId()
{
    // The id is looked up once; a function-local static is initialised once even under concurrent
    // calls.
    static const int id = qMetaTypeId<Decimal>();
    return id;
}

bool isIntegerType(int id)
{
    switch (id) {
    case QMetaType::LongLong:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    // Bool counts as an integer type, so classOf treats true and false as numbers, and Integer and
    // Decimal conversion turn them into 1 and 0.
    case QMetaType::Bool:
        return true;
    default:
        return false;
    }
}

[[noreturn]] void invalid(const QString &fieldName, const QVariant &v)
{
    // The message carries the field name and the value's string form.
    throw DataSetError(QStringLiteral("字段 %1 的值无效：%2").arg(fieldName, v.toString()));
}

QString groupThousands(const QString &digits)
{
    QString out;
    out.reserve(digits.size() + digits.size() / 3);
    const qsizetype n = digits.size();
    for (qsizetype i = 0; i < n; ++i) {
        // Puts a comma before each group of three counted from the right: "1234567" becomes
        // "1,234,567". The i > 0 test keeps "123456" from gaining a leading comma, so it reads
        // "123,456".
        if (i > 0 && (n - i) % 3 == 0)
            out += u',';
        out += digits[i];
    }
    return out;
}

QString formatNumber(const Decimal &d, const QString &fmt)
{
    // Only the first ';' section is used. first and last bound the run of pattern characters, and
    // anything outside that run is copied as literal prefix and suffix. A ',' can start the run
    // but never ends it.
    const QString f = fmt.section(u';', 0, 0);
    qsizetype first = -1, last = -1;
    for (qsizetype i = 0; i < f.size(); ++i) {
        const QChar c = f[i];
        if (c == u'#' || c == u'0' || c == u'.' || c == u',') {
            if (first < 0)
                first = i;
            if (c != u',')
                last = i;
        }
    }
    // With no pattern characters, the plain number is returned and the literal text is dropped.
    if (first < 0)
        return d.toString();
    const QString body = f.mid(first, last - first + 1);
    const qsizetype dot = body.indexOf(u'.');
    int minPlaces = 0, maxPlaces = 0;
    // After the point, each '0' is a place that is always shown, and each '#' is a place shown
    // only when it is not zero. For example, "0.0#" gives minPlaces 1 and maxPlaces 2.
    if (dot >= 0) {
        for (qsizetype i = dot + 1; i < body.size(); ++i) {
            if (body[i] == u'0')
                ++minPlaces, ++maxPlaces;
            else if (body[i] == u'#')
                ++maxPlaces;
        }
    }
    maxPlaces = std::min(maxPlaces, int(Decimal::MaxScale));
    minPlaces = std::min(minPlaces, maxPlaces);
    const Decimal r = d.rounded(maxPlaces);
    QString digits = r.abs().toString(maxPlaces);
    if (maxPlaces > minPlaces) {
        // Only zeros beyond minPlaces are trimmed. For example, 1234.5 with "$#,##0.0#" is rounded
        // to "1234.50", trimmed to "1234.5", grouped to "1,234.5" and written as "$1,234.5". With
        // "0.##", "3.00" trims to "3." and the point is then dropped.
        qsizetype keep = digits.size() - (maxPlaces - minPlaces);
        qsizetype end = digits.size();
        while (end > keep && digits[end - 1] == u'0')
            --end;
        digits.truncate(end);
        if (digits.endsWith(u'.'))
            digits.chop(1);
    }
    const qsizetype point = digits.indexOf(u'.');
    QString whole = point < 0 ? digits : digits.left(point);
    const QString fraction = point < 0 ? QString() : digits.mid(point);
    // Grouping applies only when a comma sits before the point in the pattern.
    if (body.left(dot < 0 ? body.size() : dot).contains(u','))
        whole = groupThousands(whole);
    // The sign comes from the rounded value and goes after the literal prefix, because digits was
    // built from the absolute value.
    return f.left(first) + (r.sign() < 0 ? QStringLiteral("-") : QString()) + whole + fraction + f.mid(last + 1);
}

bool isDateFormat(const QString &f)
{
    // For example, "yyyy-MM-dd" counts as a date format, while "0.00" and "abc" do not.
    if (f.contains(u'0') || f.contains(u'#'))
        return false;
    for (const QChar c : f)
        if (c == u'y' || c == u'M' || c == u'd' || c == u'H' || c == u'h' || c == u'm' || c == u's')
            return true;
    return false;
}

} // namespace

Class classOf(const QVariant &v)
{
    // Checked first, so a null value of any type is Null. Dates, byte arrays and other types fall
    // to Other.
    if (v.isNull())
        return Class::Null;
    const int id = v.metaType().id();
    if (id == QMetaType::QString)
        return Class::Text;
    if (id == QMetaType::LongLong || id == decimalId() || isIntegerType(id) || id == QMetaType::Double)
        return Class::Number;
    return Class::Other;
}

Decimal toNumber(const QVariant &v)
{
    const int id = v.metaType().id();
    // LongLong and Decimal are read straight from storage. Any other type goes through toLongLong,
    // so a bool gives 0 or 1.
    if (id == QMetaType::LongLong)
        return Decimal(*static_cast<const qint64 *>(v.constData()));
    if (id == decimalId())
        return *static_cast<const Decimal *>(v.constData());
    if (id == QMetaType::Double)
        return Decimal::fromDouble(v.toDouble());
    return Decimal(v.toLongLong());
}

int compare(const QVariant &a, const QVariant &b)
{
    const Class ca = classOf(a), cb = classOf(b);
    // Values of different classes are ordered by class alone, so the number 5 and the text "5"
    // never compare as 0.
    if (ca != cb)
        return ca < cb ? -1 : 1;
    switch (ca) {
    case Class::Null:
        return 0;
    case Class::Number:
        return toNumber(a).compare(toNumber(b));
    case Class::Text:
        return textOf(a).compare(textOf(b));
    case Class::Other:
        break;
    }
    if (a.metaType() == b.metaType() && a.metaType().id() == QMetaType::QByteArray)
        return a.toByteArray().compare(b.toByteArray());
    return a.toString().compare(b.toString());
}

bool same(const QVariant &a, const QVariant &b)
{
    const Class ca = classOf(a), cb = classOf(b);
    if (ca != cb)
        return false;
    switch (ca) {
    case Class::Null:
        return true;
    case Class::Number:
        return toNumber(a) == toNumber(b);
    case Class::Text:
        return textOf(a) == textOf(b);
    case Class::Other:
        break;
    }
    // Other values use QVariant's own equality here, while compare uses their string form, so the
    // two can disagree.
    return a == b;
}

FieldKind kindOf(const QVariant &v)
{
    switch (classOf(v)) {
    case Class::Null:
        return FieldKind::Unknown;
    case Class::Number:
        // Every number that is not a Decimal, double and bool included, is taken as Integer.
        return v.metaType().id() == decimalId() ? FieldKind::Decimal : FieldKind::Integer;
    case Class::Text:
        return FieldKind::Text;
    case Class::Other:
        break;
    }
    return v.metaType().id() == QMetaType::QByteArray ? FieldKind::Blob : FieldKind::Text;
}

QVariant convert(const QVariant &v, FieldKind kind, const QString &fieldName)
{
    // A null value stays null for every kind. Blank text also becomes null for Integer and
    // Decimal. Each case ends in invalid(), which never returns, so no case falls into the next.
    if (v.isNull())
        return QVariant();
    const int id = v.metaType().id();
    try {
        switch (kind) {
        case FieldKind::Integer:
            if (isIntegerType(id))
                return QVariant(v.toLongLong());
            if (id == decimalId())
                return QVariant(v.value<Decimal>().rounded(0).toInteger());
            if (id == QMetaType::Double) {
                const double d = v.toDouble();
                if (!std::isfinite(d))
                    invalid(fieldName, v);
                return QVariant(qint64(std::llround(d)));
            }
            if (id == QMetaType::QString) {
                const QString t = textOf(v).trimmed();
                if (t.isEmpty())
                    return QVariant();
                bool ok = false;
                // An exact integer is tried first. Text such as "12.6" then goes through
                // Decimal::parse and rounded(0).
                const qint64 n = t.toLongLong(&ok);
                if (ok)
                    return QVariant(n);
                if (const auto d = Decimal::parse(t))
                    return QVariant(d->rounded(0).toInteger());
            }
            invalid(fieldName, v);
        case FieldKind::Decimal:
            if (id == decimalId())
                return v;
            if (isIntegerType(id))
                return QVariant::fromValue(Decimal(v.toLongLong()));
            if (id == QMetaType::Double) {
                if (!std::isfinite(v.toDouble()))
                    invalid(fieldName, v);
                return QVariant::fromValue(Decimal::fromDouble(v.toDouble()));
            }
            if (id == QMetaType::QString) {
                const QString t = textOf(v).trimmed();
                if (t.isEmpty())
                    return QVariant();
                if (const auto d = Decimal::parse(t))
                    return QVariant::fromValue(*d);
            }
            invalid(fieldName, v);
        case FieldKind::Text:
            switch (id) {
            case QMetaType::QString:
                return v;
            case QMetaType::Bool:
                // Bools become "1" and "0" as text.
                return QVariant(v.toBool() ? QStringLiteral("1") : QStringLiteral("0"));
            case QMetaType::QByteArray:
                return QVariant(QString::fromUtf8(v.toByteArray()));
            case QMetaType::Double:
                return QVariant(Decimal::fromDouble(v.toDouble()).toPlainString());
            default:
                break;
            }
            if (id == decimalId())
                return QVariant(v.value<Decimal>().toString());
            if (isIntegerType(id))
                return QVariant(QString::number(v.toLongLong()));
            return normaliseValue(v, FieldKind::Text).toString();
        case FieldKind::Blob:
            if (id == QMetaType::QByteArray)
                return v;
            if (id == QMetaType::QString)
                return QVariant(textOf(v).toUtf8());
            invalid(fieldName, v);
        case FieldKind::Unknown:
            break;
        }
    } catch (const std::overflow_error &) {
        invalid(fieldName, v);
    }
    // Reached only for FieldKind::Unknown.
    return normaliseValue(v, FieldKind::Unknown);
}

QString toText(const QVariant &v)
{
    switch (classOf(v)) {
    case Class::Null:
        return QString();
    case Class::Text:
        return textOf(v);
    case Class::Number:
        if (v.metaType().id() == QMetaType::LongLong)
            return QString::number(*static_cast<const qint64 *>(v.constData()));
        return toNumber(v).toString();
    case Class::Other:
        break;
    }
    if (v.metaType().id() == QMetaType::QByteArray)
        return QString::fromUtf8(v.toByteArray());
    return v.toString();
}

// Lenient, unlike convert: null, Other and unparseable text give 0 instead of throwing.
qint64 toInteger(const QVariant &v)
{
    switch (classOf(v)) {
    case Class::Number:
        if (v.metaType().id() == decimalId())
            return v.value<Decimal>().rounded(0).toInteger();
        return v.toLongLong();
    case Class::Text: {
        bool ok = false;
        const qint64 n = textOf(v).trimmed().toLongLong(&ok);
        if (ok)
            return n;
        if (const auto d = Decimal::parse(textOf(v)))
            return d->rounded(0).toInteger();
        return 0;
    }
    default:
        return 0;
    }
}

// Text goes through Decimal::fromString. Null and Other give a default Decimal.
Decimal toDecimal(const QVariant &v)
{
    switch (classOf(v)) {
    case Class::Number:
        return toNumber(v);
    case Class::Text:
        return Decimal::fromString(textOf(v));
    default:
        return Decimal();
    }
}

QDate toDate(const QVariant &v)
{
    if (classOf(v) != Class::Text)
        return QDate();
    const QString &t = textOf(v);
    // The text must start with yyyy-MM-dd and may continue only after a ' ' or 'T' at position 10.
    if (t.size() < 10 || (t.size() > 10 && t[10] != u' ' && t[10] != u'T'))
        return QDate();
    return QDate::fromString(QStringView(t).left(10), Qt::ISODate);
}

QDateTime toDateTime(const QVariant &v)
{
    const QDate date = toDate(v);
    if (!date.isValid())
        return QDateTime();
    const QString &t = textOf(v);
    // A bare date gives midnight. Otherwise the text after position 10 must parse as an ISO time
    // with optional milliseconds, or the result is null, as for a date followed by a lone 'T'.
    if (t.size() == 10)
        return QDateTime(date, QTime(0, 0));
    const QTime time = QTime::fromString(QStringView(t).mid(11), Qt::ISODateWithMs);
    return time.isValid() ? QDateTime(date, time) : QDateTime();
}

QString format(const QVariant &v, const QString &fmt)
{
    if (fmt.isEmpty())
        return toText(v);
    switch (classOf(v)) {
    case Class::Number:
        // A number given a date-like format is printed plainly rather than number-formatted.
        return isDateFormat(fmt) ? toText(v) : formatNumber(toNumber(v), fmt);
    case Class::Text:
        // Text is formatted as a date only when it parses as one. Any other text, including text
        // under a number pattern, is returned unchanged.
        if (isDateFormat(fmt)) {
            const QDateTime dt = toDateTime(v);
            if (dt.isValid())
                return dt.toString(fmt);
        }
        return textOf(v);
    default:
        return toText(v);
    }
}

} // namespace datasetvalue
