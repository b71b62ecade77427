#pragma once

#include <QtCore/QDateTime>
#include <QtCore/QString>

// The process-wide date and time formats. Every root window sets them when it
// is created, so every date the program turns into text reads 2024-05-15 and
// every time 10:01:02.
struct DateFormats
{
    QString ShortDateFormat;
    QString LongDateFormat;
    QChar DateSeparator;
    QString ShortTimeFormat;
    QString LongTimeFormat;
};

DateFormats &dateFormats();
void setRootDateFormats();

QString DateToStr(const QDate &date);
QString TimeToStr(const QTime &time);
QString DateTimeToStr(const QDateTime &dateTime);
