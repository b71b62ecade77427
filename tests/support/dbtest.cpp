/*
 * Supplies throw-away databases for the tests on SQLite or Postgres. A schema is installed only
 * once per run and engine, into a template that templateFor caches; each ScratchDatabase then
 * copies the template's file or creates a Postgres database from it. Postgres work on the
 * maintenance database goes through one lazily opened admin connection. releaseAll drops the
 * templates and that connection, and the run folder holding the SQLite files goes away with its
 * QTemporaryDir.
 */
#include "support/dbtest.h"

#include "accountdb/schema.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QMap>
#include <QtCore/QTemporaryDir>
#include <QtCore/QUuid>

#include <atomic>

namespace testsupport {

namespace {

// Shared by uniqueName and scratchFolder, so no two names in one process repeat; the pid in
// uniqueName keeps parallel test processes on the same cluster apart.
std::atomic<int> g_counter{0};

QTemporaryDir &runFolder()
{
    static QTemporaryDir dir(QDir::tempPath() + QStringLiteral("/jytest-XXXXXX"));
    return dir;
}

QString uniqueName(const char *prefix)
{
    return QStringLiteral("%1_%2_%3")
        .arg(QLatin1String(prefix))
        .arg(QCoreApplication::applicationPid())
        .arg(++g_counter);
}

// Kept apart from admin() so releaseAll can drop the connection without opening it again.
std::unique_ptr<Database> &adminSlot()
{
    static std::unique_ptr<Database> db;
    return db;
}

Database &admin()
{
    auto &db = adminSlot();
    if (!db)
        db = std::make_unique<Database>();
    if (!db->isOpen())
        db->open(postgresAdminSettings());
    return *db;
}

void createPgDatabase(const QString &name, const QString &templ)
{
    if (templ.isEmpty()) {
        ConnectionSettings s = postgresAdminSettings();
        s.database = name;
        Database::createDatabase(s);
        return;
    }
    // A copy of a schema template keeps the template's collation.
    admin().exec(QStringLiteral("CREATE DATABASE %1 TEMPLATE %2").arg(name, templ));
}

// Schema templates built once per run and engine, copied for each test.
struct Template
{
    ConnectionSettings settings;
    QString name;
};

QMap<QPair<const schema::Schema *, int>, Template> &templates()
{
    static QMap<QPair<const schema::Schema *, int>, Template> t;
    return t;
}

} // namespace

void releaseAll()
{
    for (const Template &t : templates()) {
        if (t.settings.engine == Engine::Postgres) {
            try {
                // Errors are swallowed so one failed drop does not stop the rest; the drops run
                // before the admin connection is reset below.
                admin().exec(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(t.name));
            } catch (...) {
            }
        }
    }
    templates().clear();
    adminSlot().reset();
}

namespace {

const Template &templateFor(Engine engine, const schema::Schema *s)
{
    const auto key = qMakePair(s, int(engine));
    auto it = templates().find(key);
    if (it != templates().end())
        return *it;
    Template t;
    if (engine == Engine::Sqlite) {
        t.name = uniqueName("tpl");
        t.settings.engine = Engine::Sqlite;
        t.settings.database = QDir(runFolder().path()).filePath(t.name + QStringLiteral(".db"));
        t.settings.createIfMissing = true;
    } else {
        t.name = uniqueName("jytpl");
        createPgDatabase(t.name, {});
        t.settings = postgresAdminSettings();
        t.settings.database = t.name;
    }
    {
        // The connection lives only in this block, so it is closed before the template is copied
        // or used by CREATE DATABASE.
        Database db;
        db.open(t.settings);
        s->install(db);
        // The checkpoint moves everything out of the WAL into the main file, since ScratchDatabase
        // copies only the .db file.
        if (engine == Engine::Sqlite)
            db.exec(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
    }
    return *templates().insert(key, t);
}

} // namespace

ConnectionSettings postgresAdminSettings()
{
    ConnectionSettings s;
    s.engine = Engine::Postgres;
    s.host = qEnvironmentVariable("JY_TEST_PGHOST");
    s.port = qEnvironmentVariableIntValue("JY_TEST_PGPORT");
    s.user = qEnvironmentVariable("JY_TEST_PGUSER", QStringLiteral("postgres"));
    s.password = qEnvironmentVariable("JY_TEST_PGPASSWORD");
    s.database = QStringLiteral("postgres");
    s.connectTimeout = 10;
    if (s.host.isEmpty())
        throw DbError(ErrorClass::CannotConnect,
                      QStringLiteral("JY_TEST_PGHOST is not set: run the tests through scripts/test.sh"));
    return s;
}

QString scratchFolder(const QString &hint)
{
    const QString path = QDir(runFolder().path()).filePath(hint + u'_' + QString::number(++g_counter));
    // Removing first leaves the folder empty even when the name already exists.
    QDir(path).removeRecursively();
    QDir().mkpath(path);
    return path;
}

std::string engineParamName(const ::testing::TestParamInfo<Engine> &info)
{
    return engineName(info.param).toStdString();
}

ScratchDatabase::ScratchDatabase(Engine engine, const schema::Schema *s)
{
    if (engine == Engine::Sqlite) {
        m_name = uniqueName("t");
        m_settings.engine = Engine::Sqlite;
        m_settings.database = QDir(runFolder().path()).filePath(m_name + QStringLiteral(".db"));
        m_settings.createIfMissing = true;
        // Without a schema the SQLite file is left to be created on first open, through
        // createIfMissing.
        if (s)
            QFile::copy(templateFor(engine, s).settings.database, m_settings.database);
    } else {
        m_name = uniqueName("jyt");
        createPgDatabase(m_name, s ? templateFor(engine, s).name : QString());
        m_settings = postgresAdminSettings();
        m_settings.database = m_name;
    }
}

ScratchDatabase::~ScratchDatabase()
{
    if (m_settings.engine == Engine::Sqlite) {
        QFile::remove(m_settings.database);
        // SQLite may leave -wal and -shm files beside the database; they are removed too.
        QFile::remove(m_settings.database + QStringLiteral("-wal"));
        QFile::remove(m_settings.database + QStringLiteral("-shm"));
    } else {
        try {
            // WITH (FORCE) ends any sessions still on the database, and errors are swallowed
            // because a destructor must not throw.
            admin().exec(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(m_name));
        } catch (...) {
        }
    }
}

std::unique_ptr<Database> ScratchDatabase::connect() const
{
    auto db = std::make_unique<Database>();
    db->open(m_settings);
    return db;
}

void DbTest::SetUp()
{
    m_scratch = std::make_unique<ScratchDatabase>(engine(), schemaToInstall());
    m_db = m_scratch->connect();
}

void DbTest::TearDown()
{
    // The connection is closed before the scratch database is removed beneath it.
    m_db.reset();
    m_scratch.reset();
}

const schema::Schema *AccountDbTest::schemaToInstall() const
{
    return &schema::accountSchema();
}

} // namespace testsupport
