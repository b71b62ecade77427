#pragma once

#include <QtCore/QDateTime>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include "platform/database.h"

// Everything the two engines spell differently. No engine-specific SQL lives
// anywhere else. Portable SQL may also call these functions, which exist under
// one name with one meaning on both engines:
//   add_days(d, n)       the date or date-time d moved by n days
//   days_between(a, b)   whole days from the date of a to the date of b
//   server_now()         the server's local time, to the second
//   year_of(d), month_of(d), day_of(d)
//   date_text(d)         'YYYY-MM-DD';  month_text(d)  'YYYY-MM'
//   instr(s, t)          1-based position of t in s, 0 when absent
//   lpad(s, n, fill)     s padded on the left to n characters
//   greatest(a, ...), least(a, ...)
//   is_numeric(s)        1 when s is a plain decimal number, else 0
namespace dialect {

enum class ColumnKind { Integer, BigInt, Flag, Text, Memo, Decimal, Date, DateTime, Blob };

// Expression giving the server's local time, to the second.
QString serverNowExpr(Engine engine);
// The server clock as the database sees it.
QDateTime serverNow(Database &db);
QDate serverDate(Database &db);

QString addDays(Engine engine, const QString &dateExpr, const QString &daysExpr);
QString daysBetween(Engine engine, const QString &fromExpr, const QString &toExpr);
// " LIMIT n" to end a SELECT.
QString limit(int rows);
// INSERT of `columns` as :column parameters that updates the row when the key
// exists. `assignments` are "column = expression" texts, in which the existing
// row is qualified by the table name and the new one by "excluded"; empty means
// every non-key column takes the new value.
QString upsert(const QString &table, const QStringList &columns, const QStringList &keyColumns,
               const QStringList &assignments = {});
// Column definition of an integer key that the database numbers itself.
QString identityColumn(Engine engine);
QString columnType(Engine engine, ColumnKind kind, int length = 0, int scale = 0);
// Flags are 0/1 numbers on both engines.
QString boolLiteral(bool value);
// Case-insensitive equality of a code or name, served by an index on lower(column).
QString ciEquals(const QString &columnExpr, const QString &valueExpr);
// The default value of a column filled with the server time.
QString defaultNow(Engine engine);

// Creates the portable functions in the current PostgreSQL database (idempotent);
// on SQLite they are registered with every connection as it opens.
void installFunctions(Database &db);
void registerSqliteFunctions(void *sqliteHandle);

} // namespace dialect
