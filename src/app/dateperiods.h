#pragma once

#include <QtCore/QDateTime>

// Calendar periods of the query windows. Offset counts whole periods from the
// one holding Date (0 this, -1 the previous, 1 the next). Months and years
// give dates without a time of day; weeks run Sunday to Saturday and keep the
// time of day of Date.
QDateTime FirstDayOfMonth(int offset, const QDateTime &date);
QDateTime LastDayOfMonth(int offset, const QDateTime &date);
QDateTime FirstDayOfWeek(int offset, const QDateTime &date);
QDateTime LastDayOfWeek(int offset, const QDateTime &date);
QDateTime FirstDayOfYear(int offset, const QDateTime &date);
QDateTime LastDayOfYear(int offset, const QDateTime &date);
