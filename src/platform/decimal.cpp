#include "platform/decimal.h"

#include <QtCore/QHashFunctions>

#include <cmath>
#include <limits>
#include <stdexcept>

namespace {

using i128 = __int128;

// Powers of ten from 10^0 to 10^18. Every lookup in this file uses an index from 0 to MaxScale.
constexpr qint64 kPow10[] = {1,
                             10,
                             100,
                             1000,
                             10000,
                             100000,
                             1000000,
                             10000000,
                             100000000,
                             1000000000,
                             10000000000LL,
                             100000000000LL,
                             1000000000000LL,
                             10000000000000LL,
                             100000000000000LL,
                             1000000000000000LL,
                             10000000000000000LL,
                             100000000000000000LL,
                             1000000000000000000LL};

// Handles exponents that the table does not bound, such as the 10^12 used by division, in 128
// bits. An n of 0 or less gives 1.
i128 pow10i(int n)
{
    i128 r = 1;
    while (n-- > 0)
        r *= 10;
    return r;
}

// Divides with rounding half away from zero.
i128 divRound(i128 num, i128 den)
{
    // Works on magnitudes and restores the sign afterwards: divRound(-25, 10) gives q = 2 with
    // remainder 5, and 5 * 2 >= 10 makes it -3.
    const bool neg = (num < 0) != (den < 0);
    i128 a = num < 0 ? -num : num;
    const i128 b = den < 0 ? -den : den;
    i128 q = a / b;
    if ((a % b) * 2 >= b)
        ++q;
    return neg ? -q : q;
}

qint64 checked(i128 v)
{
    if (v > std::numeric_limits<qint64>::max() || v < std::numeric_limits<qint64>::min())
        throw std::overflow_error("decimal overflow");
    return static_cast<qint64>(v);
}

} // namespace

// A negative scale multiplies the mantissa out, so (5, -2) becomes 500 at scale 0. A scale above
// MaxScale divides with rounding, so (1234567, 7) becomes 123457 at scale 6.
Decimal Decimal::fromMantissa(qint64 mantissa, int scale)
{
    Decimal d;
    if (scale < 0) {
        d.m_mantissa = checked(i128(mantissa) * pow10i(-scale));
        d.m_scale = 0;
    } else if (scale > MaxScale) {
        d.m_mantissa = checked(divRound(mantissa, pow10i(scale - MaxScale)));
        d.m_scale = MaxScale;
    } else {
        d.m_mantissa = mantissa;
        d.m_scale = static_cast<qint8>(scale);
    }
    return d;
}

// Grouping commas are skipped anywhere before the point, so "1,2" reads as 12. A sign without
// digits, or a lone ".", fails the digits == 0 test.
std::optional<Decimal> Decimal::parse(QStringView text)
{
    text = text.trimmed();
    if (text.isEmpty())
        return std::nullopt;
    int i = 0;
    bool neg = false;
    if (text[0] == u'-' || text[0] == u'+') {
        neg = text[0] == u'-';
        ++i;
    }
    i128 mant = 0;
    int scale = 0;
    int digits = 0;
    bool point = false;
    int extra = 0;       // fraction digits beyond MaxScale, for rounding
    int firstExtra = -1; // the first dropped digit
    for (; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == u'.') {
            if (point)
                return std::nullopt;
            point = true;
            continue;
        }
        if (c == u',' && !point)
            continue;
        if (c < u'0' || c > u'9')
            return std::nullopt;
        ++digits;
        const int dgt = c.unicode() - u'0';
        if (point) {
            // Only the first digit past MaxScale decides the rounding: "0.1234565" keeps 123456,
            // and the dropped 5 makes it 123457.
            if (scale < MaxScale) {
                mant = mant * 10 + dgt;
                ++scale;
            } else {
                if (extra == 0)
                    firstExtra = dgt;
                ++extra;
            }
        } else {
            mant = mant * 10 + dgt;
        }
        // The check runs after every digit, so a long digit string cannot overflow the 128-bit
        // accumulator.
        if (mant > i128(std::numeric_limits<qint64>::max()))
            return std::nullopt;
    }
    if (digits == 0)
        return std::nullopt;
    if (firstExtra >= 5)
        ++mant; // half away from zero: the magnitude rounds up
    // Rounding up can carry the magnitude past the qint64 maximum, so the range is checked again.
    if (mant > i128(std::numeric_limits<qint64>::max()))
        return std::nullopt;
    Decimal d;
    d.m_mantissa = static_cast<qint64>(neg ? -mant : mant);
    d.m_scale = static_cast<qint8>(scale);
    return d;
}

Decimal Decimal::fromString(QStringView text)
{
    return parse(text).value_or(Decimal());
}

// NaN and infinities give 0. With scale 2 the text has 5 places: 0.1+0.2 prints as "0.30000",
// which parses to mantissa 30000 at scale 5 and rounds to 0.30. A double too large for the
// mantissa fails to parse and throws.
Decimal Decimal::fromDouble(double value, int scale)
{
    if (!std::isfinite(value))
        return Decimal();
    scale = std::clamp(scale, 0, MaxScale);
    // The shortest round-trip text of the double, then decimal rounding: 0.1+0.2
    // becomes 0.3, not 0.30000000000000004 truncated.
    const QString text = QString::number(value, 'f', std::min(15, scale + 3));
    auto d = parse(text);
    if (!d)
        throw std::overflow_error("decimal overflow");
    return d->rounded(scale);
}

QString Decimal::toString() const
{
    const bool neg = m_mantissa < 0;
    // Widen first so that the smallest mantissa negates safely.
    const i128 mag = neg ? -i128(m_mantissa) : i128(m_mantissa);
    // Mantissa -1230 at scale 2 gives whole part 12 and fraction 30, printed as "-12.30". Mantissa
    // 5 at scale 2 pads the fraction to "0.05".
    const qint64 pw = kPow10[m_scale];
    const auto whole = static_cast<unsigned long long>(mag / pw);
    const auto frac = static_cast<unsigned long long>(mag % pw);
    QString s;
    if (neg)
        s += u'-';
    s += QString::number(whole);
    if (m_scale > 0) {
        s += u'.';
        s += QString::number(frac).rightJustified(m_scale, u'0');
    }
    return s;
}

QString Decimal::toString(int places) const
{
    return withScale(places).toString();
}

QString Decimal::toPlainString() const
{
    return normalized().toString();
}

double Decimal::toDouble() const
{
    // The result goes through binary floating point, so it is not always exact.
    return static_cast<double>(m_mantissa) / static_cast<double>(kPow10[m_scale]);
}

qint64 Decimal::toInteger() const
{
    // Integer division truncates towards zero: -1.75 gives -1.
    return m_mantissa / kPow10[m_scale];
}

// Rounding 1.235 to 2 places gives divRound(1235, 10) = 124, so 1.24, and -1.235 gives -1.24.
// Asking for at least as many places as the value has returns it unchanged.
Decimal Decimal::rounded(int places) const
{
    places = std::clamp(places, 0, MaxScale);
    if (places >= m_scale)
        return *this;
    return fromMantissa(checked(divRound(m_mantissa, kPow10[m_scale - places])), places);
}

Decimal Decimal::truncated(int places) const
{
    places = std::clamp(places, 0, MaxScale);
    if (places >= m_scale)
        return *this;
    // Truncating -1.239 to 2 places gives -123, so -1.23.
    return fromMantissa(m_mantissa / kPow10[m_scale - places], places);
}

// 12.300 becomes 12.3, and zero at any scale becomes 0 at scale 0.
Decimal Decimal::normalized() const
{
    Decimal d = *this;
    while (d.m_scale > 0 && d.m_mantissa % 10 == 0) {
        d.m_mantissa /= 10;
        --d.m_scale;
    }
    return d;
}

// 12.3 with 3 places becomes mantissa 12300 at scale 3. The padding multiplication can overflow
// and throw.
Decimal Decimal::withScale(int places) const
{
    places = std::clamp(places, 0, MaxScale);
    Decimal d = rounded(places);
    if (d.m_scale < places) {
        d.m_mantissa = checked(i128(d.m_mantissa) * kPow10[places - d.m_scale]);
        d.m_scale = static_cast<qint8>(places);
    }
    return d;
}

Decimal Decimal::abs() const
{
    return m_mantissa < 0 ? -*this : *this;
}

Decimal Decimal::operator-() const
{
    Decimal d = *this;
    // Widening is needed because negating the smallest qint64 does not fit. That case throws, in
    // abs() as well.
    d.m_mantissa = checked(-i128(m_mantissa));
    return d;
}

// Both operands are aligned to the larger scale: 1.5 + 0.25 becomes 150 + 25 = 175 at scale 2.
Decimal Decimal::operator+(const Decimal &o) const
{
    const int s = std::max(m_scale, o.m_scale);
    const i128 a = i128(m_mantissa) * kPow10[s - m_scale];
    const i128 b = i128(o.m_mantissa) * kPow10[s - o.m_scale];
    return fromMantissa(checked(a + b), s);
}

Decimal Decimal::operator-(const Decimal &o) const
{
    return *this + (-o);
}

// 1.5 × 0.25 gives 375 at scale 3. A combined scale above MaxScale is rounded down to MaxScale
// before the range check.
Decimal Decimal::operator*(const Decimal &o) const
{
    i128 p = i128(m_mantissa) * i128(o.m_mantissa);
    int s = m_scale + o.m_scale;
    if (s > MaxScale) {
        p = divRound(p, pow10i(s - MaxScale));
        s = MaxScale;
    }
    return fromMantissa(checked(p), s);
}

// 1 ÷ 3 gives num = 10^6 and a quotient of 333333, so 0.333333. The exponent is never negative,
// because m_scale is at most MaxScale.
Decimal Decimal::operator/(const Decimal &o) const
{
    if (o.m_mantissa == 0)
        throw std::domain_error("division by zero");
    // a/10^sa ÷ b/10^sb = (a·10^(Max+sb-sa) / b) / 10^Max
    const i128 num = i128(m_mantissa) * pow10i(MaxScale + o.m_scale - m_scale);
    return fromMantissa(checked(divRound(num, o.m_mantissa)), MaxScale);
}

int Decimal::compare(const Decimal &o) const
{
    // Alignment happens in 128 bits, so 1.50 compares equal to 1.5 without overflow.
    const int s = std::max(m_scale, o.m_scale);
    const i128 a = i128(m_mantissa) * kPow10[s - m_scale];
    const i128 b = i128(o.m_mantissa) * kPow10[s - o.m_scale];
    return a < b ? -1 : (a > b ? 1 : 0);
}

size_t qHash(const Decimal &d, size_t seed) noexcept
{
    // Normalizing first makes equal values such as 1.50 and 1.5 hash alike, consistent with
    // operator==.
    const Decimal n = d.normalized();
    return qHashMulti(seed, n.mantissa(), n.scale());
}

void registerDecimalMetaType()
{
    // The function-local static runs the registration once, however often the function is called.
    // The converters let QVariant convert between Decimal and the listed types.
    static const bool done = [] {
        QMetaType::registerConverter<Decimal, QString>([](const Decimal &d) { return d.toString(); });
        QMetaType::registerConverter<Decimal, double>(&Decimal::toDouble);
        QMetaType::registerConverter<QString, Decimal>(
            [](const QString &s) { return Decimal::fromString(s); });
        // SQLite hands back whole amounts as integers and others as doubles.
        QMetaType::registerConverter<qlonglong, Decimal>([](qlonglong v) { return Decimal(qint64(v)); });
        QMetaType::registerConverter<int, Decimal>([](int v) { return Decimal(v); });
        QMetaType::registerConverter<double, Decimal>([](double v) { return Decimal::fromDouble(v); });
        return true;
    }();
    Q_UNUSED(done);
}
