/*
 * Writes, reads and restores account-set backups, which are SQLite database files carrying a
 * one-row BackupInfo header table. write copies a source database into a scratch file beside the
 * destination: page by page for SQLite, or by schema install plus table copy for PostgreSQL.
 * finish then stamps the header, and renameDatabase moves the file into place. restore opens the
 * backup read-only and checks it against this program's versions. If the target already exists,
 * restore holds it exclusively and may take a safety copy first; it then builds the new database
 * in a scratch place and renames it over the target. On each path a failure removes the scratch,
 * so the real destination changes only at the final rename.
 */
#include "accountdb/backupfile.h"

#include "accountdb/dbadmin.h"
#include "accountdb/schema.h"
#include "accountdb/versions.h"

#include <QtCore/QDateTime>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QThread>

#include <sqlite3.h>

#include <optional>

namespace backupfile {

namespace {

QString nativePath(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

// Read-only settings never create a file; writable ones create the file when it is missing.
ConnectionSettings fileSettings(const QString &file, bool readOnly = false)
{
    ConnectionSettings s;
    s.engine = Engine::Sqlite;
    s.database = file;
    s.readOnly = readOnly;
    s.createIfMissing = !readOnly;
    return s;
}

void removeFile(const QString &file)
{
    // Removes the database file together with its -wal, -shm and -journal companions; removing a
    // file that does not exist only returns false, so this also serves as a pre-clean.
    for (const QString &suffix : {QString(), QStringLiteral("-wal"), QStringLiteral("-shm"), QStringLiteral("-journal")})
        QFile::remove(file + suffix);
}

// Copies a whole SQLite database page by page into a new file.
void sqliteCopy(sqlite3 *source, const QString &file)
{
    sqlite3 *dest = nullptr;
    const QByteArray path = QFile::encodeName(file);
    // The error text is read from the destination handle before it is closed, because closing
    // frees the message.
    if (sqlite3_open_v2(path.constData(), &dest, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
        const QString why = QString::fromUtf8(sqlite3_errmsg(dest));
        sqlite3_close(dest);
        throw DbError(ErrorClass::CannotConnect, why + QStringLiteral("：") + nativePath(file));
    }
    // Copies from the "main" schema of the source to the "main" schema of the new file; a null
    // result leaves the error code on the destination handle.
    sqlite3_backup *backup = sqlite3_backup_init(dest, "main", source, "main");
    int rc = backup ? SQLITE_OK : sqlite3_errcode(dest);
    if (backup) {
        // A writer of another connection may hold the source for a moment.
        for (int attempt = 0; attempt < 200; ++attempt) {
            rc = sqlite3_backup_step(backup, -1);
            if (rc != SQLITE_BUSY && rc != SQLITE_LOCKED)
                break;
            QThread::msleep(50);
        }
        sqlite3_backup_finish(backup);
    }
    const QString why = QString::fromUtf8(sqlite3_errmsg(dest));
    sqlite3_close(dest);
    // Only SQLITE_DONE counts as success. Otherwise the partial file is removed, and a source
    // still busy after every retry is reported as Busy rather than Other.
    if (rc != SQLITE_DONE) {
        removeFile(file);
        throw DbError(rc == SQLITE_BUSY || rc == SQLITE_LOCKED ? ErrorClass::Busy : ErrorClass::Other,
                      why + QStringLiteral("：") + nativePath(file));
    }
}

// A database file becomes a backup: its header, and a single self-contained
// file (no write-ahead log beside it).
void finish(const QString &file, const QString &accountName, const QString &dbName, Engine source)
{
    Database d;
    d.open(fileSettings(file));
    // Both versions are read from the copied data before the header is written; a file without
    // XTUpgrade records version 0.
    const int schemaVersion = schema::Schema::installedVersion(d);
    const int version = dbadmin::objectExists(d, QStringLiteral("XTUpgrade")) ? accountdb::accountVersion(d) : 0;
    {
        Transaction t(d);
        // Dropping before creating leaves exactly one header row, whatever BackupInfo the copied
        // database brought along.
        d.exec(QStringLiteral("DROP TABLE IF EXISTS BackupInfo"));
        d.exec(QStringLiteral("CREATE TABLE BackupInfo (Kind TEXT NOT NULL, AccountName TEXT, DBName TEXT, "
                              "SchemaVersion INTEGER NOT NULL, Version INTEGER NOT NULL, Engine TEXT, CreatedAt TEXT)"));
        d.exec(QStringLiteral("INSERT INTO BackupInfo (Kind, AccountName, DBName, SchemaVersion, Version, Engine, CreatedAt) "
                              "VALUES (:kind, :name, :db, :schema, :version, :engine, :at)"),
               {{QStringLiteral("kind"), accountSetKind()},
                {QStringLiteral("name"), accountName},
                {QStringLiteral("db"), dbName},
                {QStringLiteral("schema"), schemaVersion},
                {QStringLiteral("version"), version},
                {QStringLiteral("engine"), engineName(source)},
                {QStringLiteral("at"), QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))}});
        t.commit();
    }
    // Runs after the transaction has committed. Switching away from WAL folds any log back into
    // the main file, so the backup is a single file.
    d.exec(QStringLiteral("PRAGMA journal_mode=DELETE"));
}

Header readHeader(Database &d, const QString &file)
{
    // A missing BackupInfo table and an empty one are both reported as not a valid backup; only
    // the first row is read.
    if (!dbadmin::objectExists(d, QStringLiteral("BackupInfo")))
        throw DbError(ErrorClass::NotADatabase, QStringLiteral("不是有效的备份文件：") + nativePath(file));
    SqlCursor c = d.query(QStringLiteral("SELECT * FROM BackupInfo"));
    if (!c.next())
        throw DbError(ErrorClass::NotADatabase, QStringLiteral("不是有效的备份文件：") + nativePath(file));
    Header h;
    h.kind = c.value(QStringLiteral("Kind")).toString();
    h.accountName = c.value(QStringLiteral("AccountName")).toString();
    h.dbName = c.value(QStringLiteral("DBName")).toString();
    h.schemaVersion = c.value(QStringLiteral("SchemaVersion")).toInt();
    h.version = c.value(QStringLiteral("Version")).toInt();
    h.engine = c.value(QStringLiteral("Engine")).toString();
    h.createdAt = c.value(QStringLiteral("CreatedAt")).toString();
    return h;
}

void openSource(Database &d, const QString &file)
{
    // A missing path is reported as CannotConnect before any open is attempted. Any failure of the
    // read-only open is then reported as not a valid backup.
    if (!QFileInfo(file).isFile())
        throw DbError(ErrorClass::CannotConnect, QStringLiteral("文件不存在：") + nativePath(file));
    try {
        d.open(fileSettings(file, true));
    } catch (const DbError &) {
        throw DbError(ErrorClass::NotADatabase, QStringLiteral("不是有效的备份文件：") + nativePath(file));
    }
}

// What the file holds, checked against this program.
Header acceptedHeader(Database &source, const QString &file, bool requireHeader)
{
    Header h;
    // When requireHeader is false, a plain account database is also accepted: it must have the
    // SchemaVersion and JBUser tables, and its versions are read directly from it.
    if (requireHeader || dbadmin::objectExists(source, QStringLiteral("BackupInfo"))) {
        h = readHeader(source, file);
        if (h.kind != accountSetKind())
            throw DbError(ErrorClass::Other, QStringLiteral("备份文件不是帐套备份（%1）：").arg(h.kind) + nativePath(file));
    } else {
        if (!dbadmin::objectExists(source, QStringLiteral("SchemaVersion"))
            || !dbadmin::objectExists(source, QStringLiteral("JBUser")))
            throw DbError(ErrorClass::NotADatabase, QStringLiteral("不是帐套数据库文件：") + nativePath(file));
        h.kind = accountSetKind();
        h.schemaVersion = schema::Schema::installedVersion(source);
        h.version = dbadmin::objectExists(source, QStringLiteral("XTUpgrade")) ? accountdb::accountVersion(source) : 0;
    }
    // Only files newer than this program are refused, by schema version or by account version;
    // older ones pass. The message shows account versions only.
    if (h.schemaVersion > schema::accountSchema().version() || h.version > accountdb::shippedVersion())
        throw DbError(ErrorClass::Other,
                      QStringLiteral("备份文件的版本（%1）比本程序的版本（%2）新，请先升级程序")
                          .arg(accountdb::versionText(h.version), accountdb::versionText(accountdb::shippedVersion())));
    return h;
}

void takeSafetyCopy(const ConnectionSettings &target, const RestoreOptions &options, const QString &dbName)
{
    // For a PostgreSQL target the safety copy is an ordinary backup file made by write from the
    // current database.
    if (target.engine == Engine::Postgres) {
        Database current;
        current.open(target);
        write(current, options.safetyCopy, options.accountName, dbName);
        return;
    }
    // The file is held exclusively and complete on disk (no log beside it).
    const ConnectionSettings work = dbadmin::scratchBeside(fileSettings(options.safetyCopy));
    try {
        if (!QFile::copy(target.database, work.database))
            throw DbError(ErrorClass::Other, QStringLiteral("无法写入文件：") + nativePath(work.database));
        finish(work.database, options.accountName, dbName, Engine::Sqlite);
        dbadmin::renameDatabase(work, fileSettings(options.safetyCopy), true);
    } catch (...) {
        removeFile(work.database);
        throw;
    }
}

QString databaseName(const ConnectionSettings &s)
{
    // For SQLite this is the file name without its directory or last suffix, so "/data/acct.db"
    // gives "acct". For PostgreSQL it is the database name itself.
    return s.engine == Engine::Sqlite ? QFileInfo(s.database).completeBaseName() : s.database;
}

} // namespace

QString accountSetKind()
{
    // Written into BackupInfo.Kind and compared in acceptedHeader; any other kind is refused on
    // restore.
    return QStringLiteral("AccountSet");
}

void write(Database &source, const QString &file, const QString &accountName, const QString &dbName)
{
    const ConnectionSettings work = dbadmin::scratchBeside(fileSettings(file));
    // The scratch is cleared first, so leftovers from an earlier failed run cannot mix with the
    // new copy.
    removeFile(work.database);
    try {
        if (source.engine() == Engine::Sqlite) {
            sqliteCopy(static_cast<sqlite3 *>(source.sqliteHandle()), work.database);
        } else {
            Database w;
            w.open(fileSettings(work.database));
            const schema::Schema &s = schema::accountSchema();
            // The account schema is installed into the empty SQLite file, then tables are copied
            // in tablesInOrder order within one transaction.
            s.install(w);
            Transaction t(w);
            dbadmin::copyTables(source, w, dbadmin::tablesInOrder(s));
            t.commit();
        }
        finish(work.database, accountName, dbName, source.engine());
        // The rename happens only after finish has stamped the header, so an unstamped file never
        // appears at the destination.
        dbadmin::renameDatabase(work, fileSettings(file), true);
    } catch (...) {
        removeFile(work.database);
        throw;
    }
}

Header readHeader(const QString &file)
{
    Database d;
    openSource(d, file);
    return readHeader(d, file);
}

void restore(const QString &file, const ConnectionSettings &target, const RestoreOptions &options)
{
    Database source;
    openSource(source, file);
    // The header is checked before anything touches the target; only its throwing matters here, so
    // the returned Header is discarded.
    acceptedHeader(source, file, options.requireHeader);

    const QString name = databaseName(target);
    const bool exists = Database::databaseExists(target);
    // An existing target without the replace option ends the restore with a Unique error and
    // leaves the target unchanged.
    if (exists && !options.replace)
        throw DbError(ErrorClass::Unique, QStringLiteral("数据库已存在：") + name);
    // The exclusive hold lasts to the end of restore, covering the safety copy, the build and the
    // rename.
    std::optional<dbadmin::ExclusiveUse> hold;
    if (exists) {
        hold.emplace(target);
        if (!options.safetyCopy.isEmpty())
            takeSafetyCopy(target, options, name);
    }

    const ConnectionSettings work = dbadmin::scratchBeside(target);
    try {
        if (target.engine == Engine::Sqlite) {
            removeFile(work.database);
            sqliteCopy(static_cast<sqlite3 *>(source.sqliteHandle()), work.database);
            Database w;
            w.open(work);
            // A restored SQLite database drops BackupInfo, so the result is no longer a backup,
            // and returns to a single file without a log.
            w.exec(QStringLiteral("DROP TABLE IF EXISTS BackupInfo"));
            w.exec(QStringLiteral("PRAGMA journal_mode=DELETE"));
        } else {
            Database::createDatabase(work);
            Database w;
            w.open(work);
            const schema::Schema &s = schema::accountSchema();
            s.install(w);
            Transaction t(w);
            dbadmin::copyTables(source, w, dbadmin::tablesInOrder(s));
            // Rows are copied with their stored keys; resetIdentities runs before the commit.
            dbadmin::resetIdentities(w, s);
            t.commit();
        }
        dbadmin::renameDatabase(work, target, exists);
    } catch (...) {
        // Cleanup is best effort: its own errors are swallowed so that the original exception is
        // the one rethrown.
        try {
            if (target.engine == Engine::Sqlite)
                removeFile(work.database);
            else
                Database::dropDatabase(work);
        } catch (...) {
        }
        throw;
    }
}

} // namespace backupfile
