#pragma once

#include "platform/database.h"
#include "platform/decimal.h"

#include <QtCore/QDateTime>
#include <QtCore/QString>
#include <QtCore/QVariant>

// Value rules shared by the data set, its filter and its model. Values are
// held as the database layer hands them out: qint64, Decimal, QString,
// QByteArray, or a null QVariant.
namespace datasetvalue {

enum class Class : quint8 { Null, Number, Text, Other };

Class classOf(const QVariant &v);
// For values of class Number.
Decimal toNumber(const QVariant &v);
inline const QString &textOf(const QVariant &v) { return *static_cast<const QString *>(v.constData()); }

// Order of Sort: nulls first, numbers by value (integers and decimals alike),
// texts by code point, anything else after.
int compare(const QVariant &a, const QVariant &b);
// Setting a field to such a value is no change.
bool same(const QVariant &a, const QVariant &b);

FieldKind kindOf(const QVariant &v);
// The value as a field of `kind` holds it; throws DataSetError naming the field
// when it cannot be converted.
QVariant convert(const QVariant &v, FieldKind kind, const QString &fieldName);

QString toText(const QVariant &v); // nulls give ""
qint64 toInteger(const QVariant &v);
Decimal toDecimal(const QVariant &v);
QDate toDate(const QVariant &v);
QDateTime toDateTime(const QVariant &v);
// Display text through a Delphi-style format ("#,##0.00", "0.##", "yyyy-MM-dd").
QString format(const QVariant &v, const QString &format);

} // namespace datasetvalue
