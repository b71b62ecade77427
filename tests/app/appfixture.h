/*
 * Test scaffolding for application tests. serverLoginFor picks the server, user and password for
 * the engine under test. ScratchRegister swaps the process-wide register database name for a
 * numbered one and puts the old name back when destroyed. AppTest builds on AccountDbTest: it
 * resets the login context, points the install folder at a scratch folder, makes a data module and
 * opens that module's shared connection on the scratch account database with the default rows. Its
 * helpers insert users, modules, right types and grants through that shared connection and read
 * back the user log.
 */
#pragma once

#include "accountdb/defaultrows.h"
#include "app/dbconnect.h"
#include "app/dmfm.h"
#include "app/logincontext.h"
#include "app/passwords.h"
#include "platform/paths.h"
#include "platform/services.h"

#include "support/dbtest.h"
#include "support/scripted.h"

#include <QtCore/QCoreApplication>

#include <memory>

namespace apptest {

// The server name, login and password that reach the test's engine: the
// embedded engine in the installation folder, or the test cluster.
struct ServerLogin
{
    QString server;
    QString user;
    QString password;
};

// SQLite gets "." with an empty user and password. Postgres gets the admin settings, and PGPORT is
// set for the whole process whenever a port is given.
inline ServerLogin serverLoginFor(Engine engine)
{
    if (engine == Engine::Sqlite)
        return {QStringLiteral("."), {}, {}};
    const ConnectionSettings admin = testsupport::postgresAdminSettings();
    // A socket folder carries no port in the server name; libpq takes it from here.
    if (admin.port > 0)
        qputenv("PGPORT", QByteArray::number(admin.port));
    return {admin.host, admin.user, admin.password};
}

// A register database of the test's own, dropped again at the end.
class ScratchRegister
{
public:
    explicit ScratchRegister(Engine engine) : m_engine(engine)
    {
        // Shared by every instance in the process. The second register made by process 4242 is
        // named jyreg_4242_2, so registers differ between tests and between processes that run at
        // the same time.
        static int counter = 0;
        // The destructor restores this name, so nested instances must be destroyed in reverse
        // order of construction.
        m_previous = registerDatabaseName();
        setRegisterDatabaseName(
            QStringLiteral("jyreg_%1_%2").arg(QCoreApplication::applicationPid()).arg(++counter));
    }
    ~ScratchRegister()
    {
        // Only Postgres drops a database here; on SQLite nothing is removed by this destructor.
        if (m_engine == Engine::Postgres) {
            try {
                Database admin;
                admin.open(testsupport::postgresAdminSettings());
                // The current register name is dropped, lowercased to match how Postgres folds an
                // unquoted identifier; WITH (FORCE) ends other sessions on it. Any exception is
                // swallowed so the destructor never throws.
                admin.exec(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(registerDatabaseName().toLower()));
            } catch (...) {
            }
        }
        setRegisterDatabaseName(m_previous);
    }

private:
    Engine m_engine;
    QString m_previous;
};

// An account-set database on the shared connection of a data module, with the
// default rows, scripted message boxes and shell, a scratch installation
// folder and an empty login context.
class AppTest : public testsupport::AccountDbTest
{
protected:
    void SetUp() override
    {
        AccountDbTest::SetUp();
        // Cleared again in TearDown, so login fields never carry over from one test to the next.
        loginContext() = LoginContext{};
        paths::setInstallFolder(testsupport::scratchFolder(QStringLiteral("install")));
        m_dm = std::make_unique<TDMFM>();
        // Opens on the same settings as the scratch account database, so tests and the code under
        // test see the same rows.
        shared().open(scratch().settings());
        // Needs the connection opened on the line before.
        accountdb::addDefaultSystemRows(shared());
    }
    void TearDown() override
    {
        // The data module and its shared connection go before the install folder is cleared and
        // before the base TearDown runs.
        m_dm.reset();
        paths::setInstallFolder({});
        loginContext() = LoginContext{};
        AccountDbTest::TearDown();
    }

    TDMFM &dm() { return *m_dm; }
    Database &shared() { return m_dm->PADOConnetion1; }

    void addUser(const QString &no, const QString &code, const QString &name, const QString &password = {},
                 bool administrator = false)
    {
        // The password always passes through HashPassword, including the empty default; SystemFlag
        // is 1 only for an administrator.
        shared().exec(QStringLiteral("INSERT INTO JBUser (UserNo, UserCode, UserName, Password, SystemFlag) "
                                     "VALUES (:no, :code, :name, :pw, :sys)"),
                      {{QStringLiteral("no"), no},
                       {QStringLiteral("code"), code},
                       {QStringLiteral("name"), name},
                       {QStringLiteral("pw"), HashPassword(password)},
                       {QStringLiteral("sys"), administrator ? 1 : 0}});
    }
    // Only fills the login context; the user is not checked against JBUser.
    void logIn(const QString &no, const QString &code, const QString &name)
    {
        LoginContext &ctx = loginContext();
        ctx.UserNo = no;
        ctx.UserCode = code;
        ctx.UserName = name;
    }
    void logInAdministrator() { logIn(QStringLiteral("001"), QStringLiteral("system"), QStringLiteral("系统管理员")); }
    void addModule(const QString &id, const QString &moduleNo, const QString &name, const QString &menuName = {})
    {
        shared().exec(QStringLiteral("INSERT INTO XTModule (ModuleId, ModuleNo, ModuleName, MenuName, IsMain) "
                                     "VALUES (:id, :no, :name, :menu, 1)"),
                      {{QStringLiteral("id"), id},
                       {QStringLiteral("no"), moduleNo},
                       {QStringLiteral("name"), name},
                       {QStringLiteral("menu"), menuName}});
    }
    void addRightType(const QString &no, const QString &asRightName)
    {
        // The single value is bound to both RightTypeName and AsRightName; SysFlag is always 0.
        shared().exec(QStringLiteral("INSERT INTO XTSysRight (RightTypeNo, RightTypeName, AsRightName, SysFlag) "
                                     "VALUES (:no, :as, :as, 0)"),
                      {{QStringLiteral("no"), no}, {QStringLiteral("as"), asRightName}});
    }
    void grant(const QString &userNo, const QString &moduleId, const QString &rightTypeNo)
    {
        shared().exec(QStringLiteral("INSERT INTO XTOPRight (UserNo, ModuleId, RightTypeNo) VALUES (:u, :m, :r)"),
                      {{QStringLiteral("u"), userNo}, {QStringLiteral("m"), moduleId}, {QStringLiteral("r"), rightTypeNo}});
    }
    QStringList logLines()
    {
        QStringList out;
        // Ordered by LogID, so lines come back in the order they were written.
        SqlCursor c = shared().query(QStringLiteral("SELECT ActionContent FROM XTUserLog ORDER BY LogID"));
        while (c.next())
            out << c.value(0).toString();
        return out;
    }

    testsupport::ScriptedMessages messages;
    testsupport::ScriptedShell shell;

private:
    std::unique_ptr<TDMFM> m_dm;
};

} // namespace apptest
