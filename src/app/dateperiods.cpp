/*
 * Finds the first or last day of the month, week or year a whole number of periods away from a
 * given date, using Qt's calendar arithmetic.
 */
#include "app/dateperiods.h"

namespace {

QDateTime midnight(QDate d)
{
    return QDateTime(d, QTime(0, 0));
}

// Day of the week counting Sunday as 1 and Saturday as 7.
int sundayBasedDay(QDate d)
{
    // Qt numbers Monday 1 to Sunday 7, and % 7 turns Sunday into 0: Sunday gives 7 % 7 + 1 = 1 and
    // Saturday 6 + 1 = 7.
    return d.dayOfWeek() % 7 + 1;
}

} // namespace

QDateTime FirstDayOfMonth(int offset, const QDateTime &date)
{
    // addMonths may clamp the day (31 January plus one month gives the end of February), so only
    // the year and month are kept.
    const QDate d = date.date().addMonths(offset);
    return midnight(QDate(d.year(), d.month(), 1));
}

QDateTime LastDayOfMonth(int offset, const QDateTime &date)
{
    const QDate d = date.date().addMonths(offset);
    return midnight(QDate(d.year(), d.month(), d.daysInMonth()));
}

QDateTime FirstDayOfWeek(int offset, const QDateTime &date)
{
    const QDateTime d = date.addDays(7 * offset);
    // For a Wednesday (4), 1 - 4 steps back three days to the Sunday; no midnight is applied here,
    // so the time of day stays.
    return d.addDays(1 - sundayBasedDay(d.date()));
}

QDateTime LastDayOfWeek(int offset, const QDateTime &date)
{
    const QDateTime d = date.addDays(7 * offset);
    return d.addDays(7 - sundayBasedDay(d.date()));
}

QDateTime FirstDayOfYear(int offset, const QDateTime &date)
{
    return midnight(QDate(date.date().year() + offset, 1, 1));
}

QDateTime LastDayOfYear(int offset, const QDateTime &date)
{
    return midnight(QDate(date.date().year() + offset, 12, 31));
}
