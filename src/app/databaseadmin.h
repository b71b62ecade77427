#pragma once

#include "platform/database.h"

#include <QtCore/QString>

// The database administration routines the windows call, on the server of
// the register connection (the shared connection's server). Backups are
// files of the project's own portable format (accountdb/backupfile.h).

// The settings of a database of the program's server: the register
// connection's server, or the shared connection's when the register is closed.
// Throws DbError for a name that is not an identifier.
ConnectionSettings serverDatabase(const QString &database);

// Backs the database up to a file (replacing the file); false on any
// failure, without a message (the caller reports).
bool BackUpDataBase(Database &connection, const QString &database, const QString &fileName);
// Restores a backup as a new database; an existing database is never
// replaced. A failure shows "还原数据库失败！原因：" and the reason.
bool RestoreDataBase(const QString &backupFile, const QString &database, const QString &dataPath);
// Restores a backup over an existing account set (the restore window): the
// set must not be in use, and a backup of it is kept in the data folder
// first. A failure shows "还原数据库失败！原因：" and the reason.
bool RestoreOverDataBase(const QString &backupFile, const QString &database, const QString &accountName);
// Makes an embedded account-set file (or a backup) the new database; the file
// itself stays where it is. A failure shows "附加数据库失败！原因：".
bool AttachDataBase(const QString &file, const QString &database);
// Where the server keeps its databases: the data folder of the embedded
// engine (with a trailing separator), empty for PostgreSQL.
void GetSQLDataPath(QString &path);
// Whether a table, view or function of that name exists in the database
// (empty: the connection's own database). Throws DbError.
bool ObjectExists(Database &connection, const QString &database, const QString &name);
// Drops a database nobody uses; throws DbError (class Busy when in use).
void DropUnusedDataBase(const QString &database);

// The file that keeps the set a restore replaces: Data/<database>_<time>.bak.
QString safetyCopyFile(const QString &database);
