#pragma once

#include "platform/database.h"

#include <QtCore/QString>

// The project's portable backup of an account set: an embedded-engine file
// holding every table of the set plus the table BackupInfo, which names the
// kind of file, the account set and the versions. Made from and restored onto
// either engine, so a backup taken on one restores on the other. The template
// account sets (Data/Kelmo.dat, Data/zuro.dat) are such files.
namespace backupfile {

// The kind of every account-set backup and template.
QString accountSetKind(); // "AccountSet"

// The row of BackupInfo.
struct Header
{
    QString kind;
    QString accountName;
    QString dbName;
    int schemaVersion = 0; // of the tables (schema::Schema::version)
    int version = 0;       // of the account set, in hundredths (XTUpgrade)
    QString engine;        // where it was taken: "SQLite" or "PostgreSQL"
    QString createdAt;     // ISO date and time
};

// Writes a backup of the database on `source` to `file`, replacing the file
// when the backup is complete. SQLite is copied with its online backup API,
// PostgreSQL table by table. The versions are read from the database; kind
// and engine are filled in. Throws DbError.
void write(Database &source, const QString &file, const QString &accountName, const QString &dbName);

// The header of a backup file; throws DbError with a readable reason when the
// file is missing or is no backup.
Header readHeader(const QString &file);

struct RestoreOptions
{
    // Replace an existing database of that name; without it an existing
    // database is an error ("数据库已存在").
    bool replace = false;
    // When replacing: the file that keeps a backup of the set being replaced,
    // and the set's name for its header.
    QString safetyCopy;
    QString accountName;
    // False to attach a plain account-set database file (no BackupInfo).
    bool requireHeader = true;
};

// Restores a backup (or attaches an account-set file) as the database that
// `target` names. Refuses a file of another kind or of a newer version than
// this program, and a database that someone is using. The new set is filled
// under a work name and takes the target's name only when it is complete.
// Throws DbError with the reason.
void restore(const QString &file, const ConnectionSettings &target, const RestoreOptions &options = {});

} // namespace backupfile
