/*
 * Turns a server name, user and database name into connection settings, then opens, tests,
 * switches or drops databases with them, mostly reporting DbError as false. Every database name
 * passes through databaseOnServer, which checks that it is an identifier and maps it to an
 * embedded file or a PostgreSQL name. The register name is process state that these routines read.
 * Opening the register goes through openRegister, which creates the database and its schema when
 * they are absent.
 */
#include "app/dbconnect.h"

#include "accountdb/schema.h"
#include "platform/decimal.h"
#include "platform/paths.h"
#include "platform/sqltext.h"

#include <QtCore/QFileInfo>

namespace {

QString &registerName()
{
    // A function-local static, so the name exists before any caller needs it;
    // setRegisterDatabaseName overwrites it in place.
    static QString name = QStringLiteral("MSDB");
    return name;
}

// The name of a database on its server: a file below the data folder on the
// embedded engine, the exact name on PostgreSQL, where the register is "msdb".
// Checked here, as the name also reaches CREATE and DROP DATABASE.
QString databaseOnServer(Engine engine, const QString &database)
{
    if (!sqltext::isIdentifier(database))
        throw DbError(ErrorClass::CannotConnect, QStringLiteral("数据库名不正确：") + database);
    if (engine == Engine::Sqlite)
        return ConnectionSettings::embeddedFile(paths::dataFolder(), database);
    // The register name is compared without regard to case, so "MSDB" and "msdb" both reach
    // PostgreSQL as "msdb"; other names pass through unchanged.
    return isRegisterDatabase(database) ? database.toLower() : database;
}

// Opens the register, creating the database and its schema when missing.
void openRegister(Database &db, ConnectionSettings s)
{
    if (s.engine == Engine::Sqlite) {
        s.createIfMissing = true;
    } else if (!Database::databaseExists(s)) {
        try {
            Database::createDatabase(s);
        } catch (const DbError &) {
            if (!Database::databaseExists(s)) // not another workstation's creation
                throw;
        }
    }
    db.open(s);
    // An installed version above 0 means a schema is already present, so opening an existing
    // register never reinstalls it.
    if (schema::Schema::installedVersion(db) > 0)
        return;
    try {
        schema::registerSchema().install(db);
    } catch (const DbError &) {
        if (schema::Schema::installedVersion(db) == 0) // not another workstation's install
            throw;
    }
}

} // namespace

QString registerDatabaseName()
{
    return registerName();
}

void setRegisterDatabaseName(const QString &name)
{
    registerName() = name;
}

bool isRegisterDatabase(const QString &database)
{
    return database.compare(registerName(), Qt::CaseInsensitive) == 0;
}

ConnectionSettings connectionSettingsFor(const QString &server, const QString &user, const QString &password,
                                         const QString &database)
{
    ConnectionSettings s = ConnectionSettings::forServer(server, user, password, database, paths::dataFolder());
    // For example, an empty name on PostgreSQL connects to "postgres" for server-level work, while
    // on the embedded engine it opens the register file.
    if (!database.isEmpty())
        s.database = databaseOnServer(s.engine, database);
    else if (s.engine == Engine::Postgres)
        s.database = QStringLiteral("postgres");
    else
        s.database = databaseOnServer(s.engine, registerDatabaseName());
    return s;
}

bool ConnectDataBase(Database &db, const QString &server, const QString &user, const QString &database,
                     const QString &password)
{
    db.close();
    try {
        ConnectionSettings s = connectionSettingsFor(server, user, password, database);
        s.connectTimeout = 50;
        // The register, and an empty name on the embedded engine (which maps to the register
        // file), go through openRegister so they are created when missing; any other database must
        // already exist.
        if (isRegisterDatabase(database) || (database.isEmpty() && s.engine == Engine::Sqlite))
            openRegister(db, s);
        else
            db.open(s);
        return true;
    } catch (const DbError &) {
        // Closing again drops a half-open connection, so the caller always sees a closed one on
        // false, also when building the settings threw for a bad name.
        db.close();
        return false;
    }
}

bool TestConnection(const QString &server, const QString &user, const QString &password, const QString &database)
{
    try {
        ConnectionSettings s = connectionSettingsFor(server, user, password, database);
        s.connectTimeout = 35;
        // The embedded engine has no server to reach: its files must be writable.
        if (s.engine == Engine::Sqlite && database.isEmpty())
            return QFileInfo(paths::dataFolder()).isWritable();
        Database db;
        db.open(s);
        return true;
    } catch (const DbError &) {
        return false;
    }
}

ConnectionSettings settingsForDatabase(const ConnectionSettings &server, const QString &database)
{
    ConnectionSettings s = server;
    s.database = databaseOnServer(server.engine, database);
    // Switching to a name that does not exist then fails instead of creating it.
    s.createIfMissing = false;
    return s;
}

bool UseDataBase(Database &db, const QString &database)
{
    // The settings and open state are read before open replaces them, so a failure can go back to
    // the earlier database.
    const ConnectionSettings previous = db.settings();
    const bool wasOpen = db.isOpen();
    try {
        db.open(settingsForDatabase(previous, database));
        return true;
    } catch (const DbError &) {
        // A connection is reopened only if it was open before; a closed one stays closed.
        if (wasOpen)
            db.tryOpen(previous);
        return false;
    }
}

bool DropDataBase(Database &db, const QString &database)
{
    const ConnectionSettings target = settingsForDatabase(db.settings(), database);
    // Embedded files are compared through QFileInfo, so two spellings of the same path both count
    // as the current database; PostgreSQL names must match exactly.
    const bool current = target.engine == Engine::Sqlite ? QFileInfo(target.database) == QFileInfo(db.settings().database)
                                                         : target.database == db.settings().database;
    if (db.isOpen() && current)
        throw DbError(ErrorClass::Busy, QStringLiteral("数据库正在使用：") + database);
    Database::dropDatabase(target);
    return true;
}

bool CheckAccountDB(Database &db)
{
    if (!db.isOpen())
        return false;
    try {
        // WHERE 1 <> 1 returns no rows, so the query only proves that JBUser and its UserNo column
        // exist.
        db.query(QStringLiteral("SELECT UserNo FROM JBUser WHERE 1 <> 1"));
        return true;
    } catch (const DbError &) {
        return false;
    }
}

QString GetDBVersion(Database &db)
{
    const QVariant v = db.scalar(QStringLiteral("SELECT max(CurrVersion) AS CurrVersion FROM XTUpgrade"));
    if (v.isNull())
        return {};
    // The maximum may come back as a Decimal or as some other type; any other type goes through
    // its text. The result gets two places, e.g. 1.05.
    const Decimal d = v.metaType().id() == qMetaTypeId<Decimal>() ? v.value<Decimal>()
                                                                  : Decimal::fromString(v.toString());
    return d.toString(2);
}

QString GetVersionName(int code)
{
    return code == 19 ? QStringLiteral("卓程版") : QString();
}
