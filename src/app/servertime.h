#pragma once

#include <QtCore/QDateTime>
#include <QtCore/QString>

class Database;

// The clock of the system is the database server's: document dates, log
// times and the default periods of query windows come from it. Throws DbError.
QDateTime GetServerTime(Database &db);
QDateTime GetServerTime(); // on the shared connection

// This workstation's name for the operator log; "未知计算机" when it has none.
QString GetLocalComputerName();
