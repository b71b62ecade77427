/*
 * Keeps one process-wide set of date and time formats, built on first use with year-month-day and
 * 24-hour patterns, and turns dates and times into text with it; setRootDateFormats writes the
 * same patterns back over any change.
 */
#include "app/dateformats.h"

DateFormats &dateFormats()
{
    static DateFormats f{QStringLiteral("yyyy-MM-dd"), QStringLiteral("yyyy-MM-dd"), u'-',
                         QStringLiteral("HH:mm:ss"), QStringLiteral("HH:mm:ss")};
    return f;
}

void setRootDateFormats()
{
    DateFormats &f = dateFormats();
    f.ShortDateFormat = f.LongDateFormat = QStringLiteral("yyyy-MM-dd");
    f.DateSeparator = u'-';
    f.ShortTimeFormat = f.LongTimeFormat = QStringLiteral("HH:mm:ss");
}

QString DateToStr(const QDate &date)
{
    return date.toString(dateFormats().ShortDateFormat);
}

QString TimeToStr(const QTime &time)
{
    return time.toString(dateFormats().LongTimeFormat);
}

QString DateTimeToStr(const QDateTime &dateTime)
{
    // Joins the short date format with the long time format, giving 2024-05-15 10:01:02.
    return DateToStr(dateTime.date()) + u' ' + TimeToStr(dateTime.time());
}
