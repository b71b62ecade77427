/*
 * Gives the database server's current time on a given or the shared connection, and this
 * workstation's host name with a fallback.
 */
#include "app/servertime.h"

#include "app/dmfm.h"
#include "platform/dialect.h"

#include <QtCore/QSysInfo>

QDateTime GetServerTime(Database &db)
{
    return dialect::serverNow(db);
}

QDateTime GetServerTime()
{
    return GetServerTime(sharedConnection());
}

QString GetLocalComputerName()
{
    const QString name = QSysInfo::machineHostName();
    return name.isEmpty() ? QStringLiteral("未知计算机") : name;
}
