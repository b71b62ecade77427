/*
 * Performs administrative operations on account-set databases for both SQLite and PostgreSQL:
 * taking or testing exclusive use, finding objects and columns, copying rows, realigning identity
 * sequences, and dropping, renaming and naming scratch databases. ExclusiveUse underlies isInUse
 * and dropDatabase. renameDatabase uses scratchBeside to move a PostgreSQL target aside when
 * replacing it. copyTables and resetIdentities work on open Database objects inside whatever
 * transaction the caller holds.
 */
#include "accountdb/dbadmin.h"

#include "accountdb/schema.h"
#include "platform/sqltext.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>

#include <sqlite3.h>

#include <atomic>
#include <filesystem>
#include <system_error>

namespace dbadmin {

namespace {

QString nativePath(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

QString quotedName(const QString &name)
{
    return u'"' + sqltext::checkIdentifier(name) + u'"';
}

// Connects to the maintenance database for these settings and counts the sessions on the named
// database, excluding this backend.
int otherSessions(const ConnectionSettings &settings)
{
    Database admin;
    admin.open(Database::maintenanceSettings(settings));
    return admin
        .scalar(QStringLiteral("SELECT count(*) FROM pg_stat_activity WHERE datname = :n AND pid <> pg_backend_pid()"),
                {{QStringLiteral("n"), settings.database}})
        .toInt();
}

// Removes the WAL and shared-memory files at a target path, so the files of an earlier database
// there do not sit beside the file renamed in.
void removeSidecars(const QString &file)
{
    QFile::remove(file + QStringLiteral("-wal"));
    QFile::remove(file + QStringLiteral("-shm"));
}

} // namespace

QString inUseText()
{
    return QStringLiteral("帐套正在被其他用户使用");
}

ExclusiveUse::ExclusiveUse(const ConnectionSettings &settings)
{
    // PostgreSQL is only checked for other sessions, and no lock is held afterwards. For SQLite, a
    // missing file means there is nothing to hold.
    if (settings.engine == Engine::Postgres) {
        if (otherSessions(settings) > 0)
            throw DbError(ErrorClass::Busy, inUseText() + QStringLiteral("：") + settings.database);
        return;
    }
    if (!QFileInfo::exists(settings.database))
        return;
    sqlite3 *h = nullptr;
    const QByteArray path = QFile::encodeName(settings.database);
    int rc = sqlite3_open_v2(path.constData(), &h, SQLITE_OPEN_READWRITE, nullptr);
    // In WAL mode every open connection keeps a shared lock on the file, so
    // leaving WAL mode fails while anyone else has it open; the exclusive
    // locking mode then keeps the lock until this handle closes.
    if (rc == SQLITE_OK)
        rc = sqlite3_exec(h, "PRAGMA locking_mode=EXCLUSIVE", nullptr, nullptr, nullptr);
    if (rc == SQLITE_OK) {
        QByteArray mode;
        rc = sqlite3_exec(
            h, "PRAGMA journal_mode=DELETE",
            [](void *out, int, char **values, char **) {
                *static_cast<QByteArray *>(out) = values[0] ? QByteArray(values[0]) : QByteArray();
                return 0;
            },
            &mode, nullptr);
        if (rc == SQLITE_OK && mode.toLower() != "delete")
            rc = SQLITE_BUSY;
    }
    // The empty exclusive transaction takes the exclusive lock, which the exclusive locking mode
    // keeps after COMMIT.
    if (rc == SQLITE_OK)
        rc = sqlite3_exec(h, "BEGIN EXCLUSIVE; COMMIT", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) {
        // The message is taken before closing, since it belongs to the handle. Busy and locked
        // become Busy; any other failure is reported as NotADatabase.
        const QString why = QString::fromUtf8(sqlite3_errmsg(h));
        sqlite3_close(h);
        if (rc == SQLITE_BUSY || rc == SQLITE_LOCKED)
            throw DbError(ErrorClass::Busy, inUseText() + QStringLiteral("：") + nativePath(settings.database));
        throw DbError(ErrorClass::NotADatabase, why + QStringLiteral("：") + nativePath(settings.database));
    }
    // The handle stays open, and with it the lock, until the destructor closes it.
    m_handle = h;
}

ExclusiveUse::~ExclusiveUse()
{
    if (m_handle)
        sqlite3_close(static_cast<sqlite3 *>(m_handle));
}

bool isInUse(const ConnectionSettings &settings)
{
    try {
        // The hold is taken and released at once; only Busy means in use, and any other error
        // propagates.
        ExclusiveUse hold(settings);
        return false;
    } catch (const DbError &e) {
        if (e.errorClass() == ErrorClass::Busy)
            return true;
        throw;
    }
}

bool objectExists(Database &db, const QString &name)
{
    // On SQLite any sqlite_master entry (table, view, index or trigger) matches regardless of
    // case. On PostgreSQL relations and functions of the current schema are matched against the
    // lower-cased name.
    if (db.engine() == Engine::Sqlite)
        return db.exists(QStringLiteral("SELECT 1 FROM sqlite_master WHERE lower(name) = lower(:n)"),
                         {{QStringLiteral("n"), name}});
    return db.exists(QStringLiteral("SELECT 1 FROM pg_class c JOIN pg_namespace s ON s.oid = c.relnamespace "
                                    "WHERE s.nspname = current_schema() AND c.relname = lower(:n) "
                                    "UNION ALL SELECT 1 FROM pg_proc p JOIN pg_namespace s ON s.oid = p.pronamespace "
                                    "WHERE s.nspname = current_schema() AND p.proname = lower(:n)"),
                     {{QStringLiteral("n"), name}});
}

QStringList columnsOf(Database &db, const QString &table)
{
    // Asked first, so that no failing statement spoils the caller's transaction.
    if (!objectExists(db, table))
        return {};
    // WHERE 1 = 0 returns no rows but still describes the columns.
    SqlCursor c = db.query(QStringLiteral("SELECT * FROM %1 WHERE 1 = 0").arg(sqltext::checkIdentifier(table)));
    QStringList out;
    for (int i = 0; i < c.columnCount(); ++i)
        out << c.columnName(i);
    return out;
}

qint64 copyTables(Database &from, Database &to, const QStringList &tables)
{
    qint64 rows = 0;
    for (const QString &table : tables) {
        const QStringList source = columnsOf(from, table);
        const QStringList target = columnsOf(to, table);
        QStringList columns;
        // Only the columns present on both sides are copied, in the target's order and spelling; a
        // table missing on either side yields no columns and is skipped.
        for (const QString &c : target)
            if (source.contains(c, Qt::CaseInsensitive))
                columns << sqltext::checkIdentifier(c);
        if (columns.isEmpty())
            continue;
        QStringList slots;
        for (int i = 0; i < columns.size(); ++i)
            slots << QStringLiteral(":c%1").arg(i);
        const QString insert = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                   .arg(table, columns.join(u','), slots.join(u','));
        SqlCursor c = from.query(QStringLiteral("SELECT %1 FROM %2").arg(columns.join(u','), table));
        Params params;
        params.reserve(columns.size());
        // Rows are inserted one by one with parameters c0, c1, …; the return value is the total
        // over all tables.
        while (c.next()) {
            params.clear();
            for (int i = 0; i < columns.size(); ++i)
                params.append(Param(QStringLiteral("c%1").arg(i), c.value(i)));
            to.exec(insert, params);
            ++rows;
        }
    }
    return rows;
}

QStringList tablesInOrder(const schema::Schema &s)
{
    QStringList out;
    for (const schema::Table *t : s.ordered())
        out << t->name;
    return out;
}

void resetIdentities(Database &db, const schema::Schema &s)
{
    // Only PostgreSQL is touched, and only tables whose single-column primary key is an identity
    // column. Setting max+1 with is_called false makes the next value max+1: max 41 gives 42, and
    // an empty table gives 1.
    if (db.engine() != Engine::Postgres)
        return;
    for (const schema::Table &t : s.tables()) {
        if (t.primaryKey.size() != 1)
            continue;
        const schema::Column *key = t.column(t.primaryKey.first());
        if (!key || !key->identity)
            continue;
        db.scalar(QStringLiteral("SELECT setval(pg_get_serial_sequence(:t, :c), "
                                 "COALESCE((SELECT max(%2) FROM %1), 0) + 1, false)")
                      .arg(t.name, key->name),
                  {{QStringLiteral("t"), t.name.toLower()}, {QStringLiteral("c"), key->name.toLower()}});
    }
}

void dropDatabase(const ConnectionSettings &settings)
{
    if (!Database::databaseExists(settings))
        return;
    // The exclusive hold stays in place for the whole drop. If PostgreSQL then refuses, a recount
    // of sessions turns the refusal into the in-use error.
    ExclusiveUse hold(settings);
    try {
        Database::dropDatabase(settings);
    } catch (const DbError &e) {
        // PostgreSQL refuses a database that someone connected to meanwhile.
        if (settings.engine == Engine::Postgres && otherSessions(settings) > 0)
            throw DbError(ErrorClass::Busy, inUseText() + QStringLiteral("：") + settings.database);
        throw;
    }
}

void renameDatabase(const ConnectionSettings &from, const ConnectionSettings &to, bool replace)
{
    if (from.engine == Engine::Sqlite) {
        removeSidecars(to.database);
        // Without replace, QFile::rename refuses an existing target; with replace,
        // std::filesystem::rename overwrites it.
        if (!replace) {
            if (!QFile::rename(from.database, to.database))
                throw DbError(ErrorClass::Unique, QStringLiteral("数据库文件已存在：") + nativePath(to.database));
            return;
        }
        std::error_code ec;
        std::filesystem::rename(QFile::encodeName(from.database).toStdString(),
                                QFile::encodeName(to.database).toStdString(), ec);
        if (ec)
            throw DbError(ErrorClass::Other, QStringLiteral("无法替换数据库文件：") + nativePath(to.database)
                                                 + QStringLiteral("：") + QString::fromStdString(ec.message()));
        return;
    }
    Database admin;
    admin.open(Database::maintenanceSettings(from));
    const QString target = quotedName(to.database);
    // A plain rename is done when not replacing or when the target is absent; if the target
    // exists, ALTER DATABASE fails with its own error.
    if (!replace || !Database::databaseExists(to)) {
        admin.exec(QStringLiteral("ALTER DATABASE %1 RENAME TO %2").arg(quotedName(from.database), target));
        return;
    }
    // PostgreSQL renames one database at a time: the old one steps aside
    // first and is dropped once the new one carries its name.
    const ConnectionSettings old = scratchBeside(to);
    admin.exec(QStringLiteral("ALTER DATABASE %1 RENAME TO %2").arg(target, quotedName(old.database)));
    try {
        // If the new set cannot take the name, the old one gets its name back before the error
        // propagates.
        admin.exec(QStringLiteral("ALTER DATABASE %1 RENAME TO %2").arg(quotedName(from.database), target));
    } catch (const DbError &) {
        admin.exec(QStringLiteral("ALTER DATABASE %1 RENAME TO %2").arg(quotedName(old.database), target));
        throw;
    }
    try {
        admin.exec(QStringLiteral("DROP DATABASE %1").arg(quotedName(old.database)));
    } catch (const DbError &) {
        // The replaced set stays under its work name; nothing is lost.
    }
}

ConnectionSettings scratchBeside(const ConnectionSettings &near)
{
    // The counter is shared by all threads of the process, so with the PID the name differs on
    // every call: PID 1234, third call, gives jywork_1234_3. For SQLite the file is placed in the
    // directory of `near` as "name.db".
    static std::atomic<int> counter{0};
    const QString name = QStringLiteral("jywork_%1_%2").arg(QCoreApplication::applicationPid()).arg(++counter);
    ConnectionSettings s = near;
    s.createIfMissing = false;
    s.readOnly = false;
    if (near.engine == Engine::Sqlite)
        s.database = QFileInfo(near.database).dir().filePath(name + QStringLiteral(".db"));
    else
        s.database = name;
    return s;
}

} // namespace dbadmin
