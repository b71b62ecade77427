#pragma once

#include "platform/database.h"
#include "support/printers.h"

#include <gtest/gtest.h>

#include <memory>

namespace schema {
class Schema;
}

namespace testsupport {

// A throw-away database of one engine: a file in a temporary folder, or a
// database on the test cluster (JY_TEST_PGHOST, JY_TEST_PGPORT, JY_TEST_PGUSER),
// removed again by the destructor.
class ScratchDatabase
{
public:
    // An empty database, or a copy of the schema's template (built once per run).
    explicit ScratchDatabase(Engine engine, const schema::Schema *schema = nullptr);
    ~ScratchDatabase();
    ScratchDatabase(const ScratchDatabase &) = delete;
    ScratchDatabase &operator=(const ScratchDatabase &) = delete;

    Engine engine() const { return m_settings.engine; }
    const ConnectionSettings &settings() const { return m_settings; }
    QString name() const { return m_name; }
    std::unique_ptr<Database> connect() const;

private:
    ConnectionSettings m_settings;
    QString m_name;
};

// Settings of the test cluster's maintenance database.
ConnectionSettings postgresAdminSettings();
// A folder below the run's temporary folder, created fresh.
QString scratchFolder(const QString &hint);

// Drops the schema templates and closes the maintenance connection; the test
// main calls it before the application object goes.
void releaseAll();

std::string engineParamName(const ::testing::TestParamInfo<Engine> &info);

// Base of every database test: one fixture, instantiated for both engines with
// JY_BOTH_ENGINES(Suite). db() is open on an empty database, or on one holding
// the schema that schemaToInstall() returns.
class DbTest : public ::testing::TestWithParam<Engine>
{
protected:
    void SetUp() override;
    void TearDown() override;
    virtual const schema::Schema *schemaToInstall() const { return nullptr; }

    Engine engine() const { return GetParam(); }
    Database &db() { return *m_db; }
    ScratchDatabase &scratch() { return *m_scratch; }
    std::unique_ptr<Database> secondConnection() { return m_scratch->connect(); }

private:
    std::unique_ptr<ScratchDatabase> m_scratch;
    std::unique_ptr<Database> m_db;
};

// A DbTest on a database holding the whole account-set schema.
class AccountDbTest : public DbTest
{
protected:
    const schema::Schema *schemaToInstall() const override;
};

} // namespace testsupport

#define JY_BOTH_ENGINES(Suite)                                                                     \
    INSTANTIATE_TEST_SUITE_P(Engines, Suite, ::testing::Values(Engine::Sqlite, Engine::Postgres), \
                             ::testsupport::engineParamName)
