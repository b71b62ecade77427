#pragma once

#include <QtCore/QMetaType>
#include <QtCore/QString>
#include <QtCore/QStringView>

#include <compare>
#include <cstdint>
#include <optional>

// Exact fixed-point number for every quantity, price, rate and amount: a 64-bit
// mantissa and a decimal scale of 0 to 6 places. Arithmetic runs on 128-bit
// intermediates, rounding is half away from zero, and no binary floating point
// is involved in parsing or printing.
class Decimal
{
public:
    static constexpr int MaxScale = 6;

    constexpr Decimal() = default;
    constexpr Decimal(int value) : m_mantissa(value) {}
    constexpr Decimal(qint64 value) : m_mantissa(value) {}

    // mantissa × 10^-scale; a scale above MaxScale is rounded away.
    static Decimal fromMantissa(qint64 mantissa, int scale);
    // Plain decimal text: optional sign, digits, optional point and digits.
    // Surrounding blanks and thousands separators (",") are accepted.
    static std::optional<Decimal> parse(QStringView text);
    // As parse, with 0 for empty or malformed text.
    static Decimal fromString(QStringView text);
    // Nearest value with at most `scale` places.
    static Decimal fromDouble(double value, int scale = MaxScale);

    qint64 mantissa() const { return m_mantissa; }
    int scale() const { return m_scale; }

    // Text with exactly scale() places ("12.30").
    QString toString() const;
    // Text rounded to `places` places, padded with zeros.
    QString toString(int places) const;
    // Shortest text: trailing zeros of the fraction dropped ("12.3", "5").
    QString toPlainString() const;
    double toDouble() const;
    // Whole part, the fraction dropped (towards zero).
    qint64 toInteger() const;

    Decimal rounded(int places) const;   // half away from zero
    Decimal truncated(int places) const; // towards zero
    Decimal normalized() const;          // trailing zeros dropped
    Decimal withScale(int places) const; // rounded, then padded to `places`

    bool isZero() const { return m_mantissa == 0; }
    int sign() const { return m_mantissa > 0 ? 1 : (m_mantissa < 0 ? -1 : 0); }
    Decimal abs() const;

    Decimal operator-() const;
    Decimal operator+(const Decimal &o) const;
    Decimal operator-(const Decimal &o) const;
    // Products keep the sum of the scales, rounded to MaxScale places.
    Decimal operator*(const Decimal &o) const;
    // Quotients carry MaxScale places; division by zero throws std::domain_error.
    Decimal operator/(const Decimal &o) const;
    Decimal &operator+=(const Decimal &o) { return *this = *this + o; }
    Decimal &operator-=(const Decimal &o) { return *this = *this - o; }
    Decimal &operator*=(const Decimal &o) { return *this = *this * o; }
    Decimal &operator/=(const Decimal &o) { return *this = *this / o; }

    bool operator==(const Decimal &o) const { return compare(o) == 0; }
    std::strong_ordering operator<=>(const Decimal &o) const
    {
        const int c = compare(o);
        return c < 0 ? std::strong_ordering::less
                     : (c > 0 ? std::strong_ordering::greater : std::strong_ordering::equal);
    }
    int compare(const Decimal &o) const;

private:
    qint64 m_mantissa = 0;
    qint8 m_scale = 0;
};

size_t qHash(const Decimal &d, size_t seed = 0) noexcept;

Q_DECLARE_TYPEINFO(Decimal, Q_PRIMITIVE_TYPE);
Q_DECLARE_METATYPE(Decimal)

// Registers the conversions between Decimal and QString/double in QVariant.
void registerDecimalMetaType();
