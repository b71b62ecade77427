/*
 * Checks the month, week and year boundary helpers against a table of offsets and dates, comparing
 * each result with an expected date and time.
 */
#include "app/dateperiods.h"

#include <gtest/gtest.h>

namespace {

// Texts longer than ten characters carry a time to the minute; date-only texts become midnight, so
// they compare equal to results that drop the time.
QDateTime at(const char *text)
{
    const QString t = QString::fromLatin1(text);
    return t.size() > 10 ? QDateTime::fromString(t, QStringLiteral("yyyy-MM-dd HH:mm"))
                         : QDateTime(QDate::fromString(t, QStringLiteral("yyyy-MM-dd")), QTime(0, 0));
}

// Month and year results come back at midnight even when the input has a time, while week results
// keep it. For example, FirstDayOfWeek(-1, Wednesday 2024-05-15) goes back one week from Sunday
// 05-12 to 05-05, and FirstDayOfMonth(13, 2024-05-31) gives 2025-06-01.
TEST(DatePeriods, Table)
{
    using Fn = QDateTime (*)(int, const QDateTime &);
    struct Case
    {
        const char *name;
        Fn fn;
        int offset;
        const char *date;
        const char *expected;
    };
    const Case cases[] = {
        {"LastDayOfMonth", LastDayOfMonth, 0, "2024-02-10", "2024-02-29"},
        {"LastDayOfMonth", LastDayOfMonth, -1, "2024-03-31", "2024-02-29"},
        {"LastDayOfMonth", LastDayOfMonth, 1, "2023-01-31 08:00", "2023-02-28"},
        {"LastDayOfMonth", LastDayOfMonth, 0, "2024-04-15 10:30", "2024-04-30"},
        {"FirstDayOfMonth", FirstDayOfMonth, -1, "2024-01-15", "2023-12-01"},
        {"FirstDayOfMonth", FirstDayOfMonth, 0, "2024-05-31 23:59", "2024-05-01"},
        {"FirstDayOfMonth", FirstDayOfMonth, 13, "2024-05-31", "2025-06-01"},
        // 2024-05-12 is a Sunday: weeks run Sunday to Saturday, time kept.
        {"FirstDayOfWeek", FirstDayOfWeek, 0, "2024-05-12 09:15", "2024-05-12 09:15"},
        {"LastDayOfWeek", LastDayOfWeek, 0, "2024-05-12 09:15", "2024-05-18 09:15"},
        {"FirstDayOfWeek", FirstDayOfWeek, -1, "2024-05-15 10:30", "2024-05-05 10:30"},
        {"LastDayOfWeek", LastDayOfWeek, 0, "2024-05-18 10:30", "2024-05-18 10:30"},
        {"FirstDayOfWeek", FirstDayOfWeek, 1, "2024-12-31", "2025-01-05"},
        {"FirstDayOfYear", FirstDayOfYear, 0, "2024-07-04 12:00", "2024-01-01"},
        {"FirstDayOfYear", FirstDayOfYear, -1, "2024-01-01", "2023-01-01"},
        {"LastDayOfYear", LastDayOfYear, 0, "2024-02-29", "2024-12-31"},
        {"LastDayOfYear", LastDayOfYear, 0, "2024-04-30", "2024-12-31"},
        {"LastDayOfYear", LastDayOfYear, -1, "2024-06-01", "2023-12-31"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(c.fn(c.offset, at(c.date)), at(c.expected)) << c.name << "(" << c.offset << ", " << c.date << ")";
}

} // namespace
