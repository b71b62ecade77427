#pragma once

#include <QtCore/QString>
#include <QtCore/QVariant>

#include <optional>

class Decimal;

namespace report {

// Exact numbers of a value: Decimal, integers, and (when parseText) text that
// reads as a plain decimal number. Doubles are turned into Decimal at once.
std::optional<Decimal> numberOf(const QVariant &v, bool parseText);
bool isNumber(const QVariant &v);

// The printed form of a value without a display format: Decimal with its own
// scale, dates as yyyy-MM-dd, date-times as yyyy-MM-dd HH:mm:ss.
QString valueText(const QVariant &v);

// The printed form with a display format: a number pattern ("#,##0.00",
// "0.00元", "#,##0.00;(#,##0.00);零") for numbers, a date pattern
// ("yyyy年MM月dd日") for dates and ISO date text.
QString formatValue(const QVariant &v, const QString &format);

// Number patterns in the Delphi manner: 0 a digit always shown, # a digit shown
// when significant, "." the decimal point, "," thousands grouping, quoted or other
// text kept; up to three sections (positive;negative;zero). Rounds half away from zero.
QString formatFloat(const QString &format, const Decimal &value);

// Orders two values: nulls first, numbers by value, text by code point.
int compareValues(const QVariant &a, const QVariant &b);

} // namespace report
