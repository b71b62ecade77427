/*
 * Runs database administration on the server found through the data module. serverDatabase turns a
 * database name into connection settings on the register's server, or the shared connection's when
 * the register is closed, and the backup, restore, attach and drop routines use those settings.
 * The backup, restore, attach and data-path routines catch DbError and report it through their
 * result or the admin error box. ObjectExists and DropUnusedDataBase let it reach the caller.
 */
#include "app/databaseadmin.h"

#include "accountdb/backupfile.h"
#include "accountdb/dbadmin.h"
#include "app/dbconnect.h"
#include "app/dmfm.h"
#include "platform/paths.h"
#include "platform/services.h"

#include <QtCore/QDateTime>
#include <QtCore/QDir>
#include <QtCore/QFileInfo>

ConnectionSettings serverDatabase(const QString &database)
{
    TDMFM *dm = TDMFM::instance();
    if (!dm)
        throw DbError(ErrorClass::ConnectionLost, QStringLiteral("数据库连接未打开"));
    // The register connection wins when it is open; with neither connection open, the call throws
    // ConnectionLost.
    const Database &server = dm->Register.isOpen() ? dm->Register.db() : dm->PADOConnetion1;
    if (!server.isOpen())
        throw DbError(ErrorClass::ConnectionLost, QStringLiteral("数据库连接未打开"));
    return settingsForDatabase(server.settings(), database);
}

bool BackUpDataBase(Database &connection, const QString &database, const QString &fileName)
{
    try {
        backupfile::write(connection, fileName, QString(), database);
        return true;
    } catch (const DbError &) {
        return false;
    }
}

bool RestoreDataBase(const QString &backupFile, const QString &database, const QString &)
{
    try {
        backupfile::restore(backupFile, serverDatabase(database));
        return true;
    } catch (const DbError &e) {
        ShowAdminError(QStringLiteral("还原数据库失败！原因：") + e.message(), QStringLiteral("错误"));
        return false;
    }
}

QString safetyCopyFile(const QString &database)
{
    return QDir(paths::dataFolder())
        .filePath(database + u'_' + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddHHmmss"))
                  + QStringLiteral(".bak"));
}

bool RestoreOverDataBase(const QString &backupFile, const QString &database, const QString &accountName)
{
    try {
        backupfile::RestoreOptions options;
        // replace allows writing over the existing set. safetyCopy names the file the set is saved
        // to first: Data/<database>_ followed by a fourteen-digit local time stamp.
        options.replace = true;
        options.safetyCopy = safetyCopyFile(database);
        options.accountName = accountName;
        backupfile::restore(backupFile, serverDatabase(database), options);
        return true;
    } catch (const DbError &e) {
        ShowAdminError(QStringLiteral("还原数据库失败！原因：") + e.message(), QStringLiteral("错误"));
        return false;
    }
}

bool AttachDataBase(const QString &file, const QString &database)
{
    try {
        backupfile::RestoreOptions options;
        // With requireHeader off, a file without the backup header can be restored, and that is
        // how an embedded account-set file is attached.
        options.requireHeader = false;
        backupfile::restore(file, serverDatabase(database), options);
        return true;
    } catch (const DbError &e) {
        ShowAdminError(QStringLiteral("附加数据库失败！原因：") + e.message(), QStringLiteral("错误"));
        return false;
    }
}

void GetSQLDataPath(QString &path)
{
    try {
        const ConnectionSettings s = serverDatabase(registerDatabaseName());
        // Only the embedded engine reports a path. Any other engine, or a failure to find the
        // server, leaves path empty.
        path = s.engine == Engine::Sqlite ? QDir::toNativeSeparators(paths::dataFolder() + u'/') : QString();
    } catch (const DbError &) {
        path.clear();
    }
}

bool ObjectExists(Database &connection, const QString &database, const QString &name)
{
    if (database.isEmpty())
        return dbadmin::objectExists(connection, name);
    // A named database gets a connection of its own, with the same settings except for the
    // database name.
    Database other;
    other.open(settingsForDatabase(connection.settings(), database));
    return dbadmin::objectExists(other, name);
}

void DropUnusedDataBase(const QString &database)
{
    dbadmin::dropDatabase(serverDatabase(database));
}
