#pragma once

#include <QtCore/QString>

class Database;

// Appends one line to the operator log XTUserLog; its time is the server's
// clock. UserNo holds the operator's user name. Throws DbError.
void writeUserLog(Database &db, const QString &userName, const QString &content);

// The same on the shared connection, as the windows write it: a failure shows
// "日志写入错误，连接服务器失败或日志已满！" and the caller goes on. Returns
// whether the line was written.
bool WriteUserLog(const QString &userName, const QString &content);
