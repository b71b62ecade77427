#pragma once

#include "platform/database.h"

#include <QtCore/QString>

// Connections by server name, as the settings file gives them. "." or an empty
// server is the embedded engine with its files in the data folder; anything
// else a PostgreSQL host ("host", "host:port" or a socket folder). The register
// database "MSDB" is created with its schema when it is missing.

// The name of the register database; tests use one of their own.
QString registerDatabaseName();
void setRegisterDatabaseName(const QString &name);
bool isRegisterDatabase(const QString &database);

// Where a database of that server lives: a file below the data folder, or a
// PostgreSQL database of that exact name (the register: "msdb"). An empty name
// is the server's own database: "postgres", on the embedded engine the
// register. Throws DbError for a database name that is not an identifier.
ConnectionSettings connectionSettingsFor(const QString &server, const QString &user,
                                         const QString &password, const QString &database);

// The same server's settings for another database; throws DbError for a name
// that is not an identifier.
ConnectionSettings settingsForDatabase(const ConnectionSettings &server, const QString &database);

// (Re)opens the connection: closed first, left closed when the new settings
// fail. No message; false on any failure.
bool ConnectDataBase(Database &db, const QString &server, const QString &user, const QString &database,
                     const QString &password);
// Opens and closes a connection of its own.
bool TestConnection(const QString &server, const QString &user, const QString &password,
                    const QString &database);
// Reconnects to another database of the same server; on failure the
// connection goes back to the database it was on.
bool UseDataBase(Database &db, const QString &database);
// Drops a database of db's server, never the one db is on; throws DbError. A
// database that is gone already counts as dropped.
bool DropDataBase(Database &db, const QString &database);
// True when the connection answers and its database has the operator table.
bool CheckAccountDB(Database &db);
// The account set's version: the largest CurrVersion of XTUpgrade with two
// places ("1.05"), empty without upgrade history. Throws DbError.
QString GetDBVersion(Database &db);
// The edition title: "卓程版" for 19.
QString GetVersionName(int code);
