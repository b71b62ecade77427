/*
 * Builds the template account sets by filling a scratch SQLite database that sits beside the
 * target file and writing it out as a backup file. fillTemplate installs the schema first and only
 * then opens one transaction for the default rows, upgrade history and catalogue data, so those
 * rows are committed together. buildTemplateFile deletes the scratch file and its -wal and -shm
 * companions both before and after the build. The database object goes out of scope in an inner
 * block before that second clean-up runs.
 */
#include "accountdb/templates.h"

#include "accountdb/backupfile.h"
#include "accountdb/cataloguefiles.h"
#include "accountdb/defaultrows.h"
#include "accountdb/schema.h"
#include "accountdb/versions.h"
#include "platform/database.h"
#include "platform/decimal.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>

namespace accountdb {

namespace {

// The release the templates carry; it changes with shippedVersion().
const char *const ReleaseDate = "2026-12-01";

void addUpgradeHistory(Database &db)
{
    // The version is stored with two decimal places. shippedVersion() 100 becomes 1.00, so
    // accountVersion later reads it back as 100.
    db.exec(QStringLiteral("INSERT INTO XTUpgrade (UpgradeID, CurrVersion, UpgradeDate, Description) "
                           "VALUES (1, :version, :date, :text)"),
            {{QStringLiteral("version"), QVariant::fromValue(Decimal::fromMantissa(shippedVersion(), 2))},
             {QStringLiteral("date"), QString::fromLatin1(ReleaseDate)},
             {QStringLiteral("text"), QStringLiteral("初始版本")}});
}

} // namespace

QString templateFileName(TemplateKind kind)
{
    return kind == TemplateKind::Sample ? QStringLiteral("zuro.dat") : QStringLiteral("Kelmo.dat");
}

void fillTemplate(Database &db, TemplateKind kind, const QStringList &sampleFiles)
{
    schema::accountSchema().install(db);
    Transaction t(db);
    addDefaultSystemRows(db);
    addUpgradeHistory(db);
    loadCatalogue(db);
    // Sample rows are added only for the sample kind and only when files were given. A sample
    // template built without files holds the same rows as the empty one.
    if (kind == TemplateKind::Sample && !sampleFiles.isEmpty())
        loadCatalogue(db, sampleFiles);
    t.commit();
}

void buildTemplateFile(const QString &file, TemplateKind kind, const QStringList &sampleFiles)
{
    // For "Data/zuro.dat" the scratch database is "Data/zuro.dat.build". Removing it first stops a
    // file left by an earlier failed build from being reused.
    const QString work = file + QStringLiteral(".build");
    for (const QString &suffix : {QString(), QStringLiteral("-wal"), QStringLiteral("-shm")})
        QFile::remove(work + suffix);
    {
        ConnectionSettings s;
        s.engine = Engine::Sqlite;
        s.database = work;
        s.createIfMissing = true;
        Database db;
        db.open(s);
        fillTemplate(db, kind, sampleFiles);
        // The last argument is the target's base name, for example "zuro" for "Data/zuro.dat".
        backupfile::write(db, file, QString(), QFileInfo(file).completeBaseName());
    }
    for (const QString &suffix : {QString(), QStringLiteral("-wal"), QStringLiteral("-shm")})
        QFile::remove(work + suffix);
}

} // namespace accountdb
