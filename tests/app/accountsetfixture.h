#pragma once

#include "appfixture.h"

#include "accountdb/backupfile.h"
#include "accountdb/dbadmin.h"
#include "app/accountsets.h"
#include "app/databaseadmin.h"
#include "app/registerservice.h"
#include "app/rights.h"
#include "app/serversettings.h"
#include "platform/sqltext.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QTimer>
#include <QtWidgets/QApplication>

#include <functional>
#include <memory>

namespace apptest {

// Runs `script` on the next modal dialog of class T once it runs, so that a
// test drives dialogs that the code under test opens with exec(). The script
// must close the dialog.
template<typename T>
void whenShown(std::function<void(T &)> script)
{
    auto *timer = new QTimer(qApp);
    timer->setInterval(5);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, script] {
        auto *dialog = qobject_cast<T *>(QApplication::activeModalWidget());
        if (!dialog || !dialog->isVisible())
            return;
        timer->stop();
        timer->deleteLater();
        script(*dialog);
    });
    timer->start();
}

// An AppTest with the server of the engine in ConfigServer.ini, a register of
// its own open on the data module, and the built templates in the data
// folder. Account sets made by a test are dropped at its end.
class AccountSetTest : public AppTest
{
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        m_register = std::make_unique<ScratchRegister>(engine());
        login = serverLoginFor(engine());
        serverconfig::write(serverconfig::configFile(), {login.server, login.user, login.password});
        loginContext().ConfigFile = serverconfig::configFile();
        for (const char *name : {"Kelmo.dat", "zuro.dat"})
            QFile::copy(QDir(QStringLiteral(JY_TEMPLATE_FOLDER)).filePath(QString::fromLatin1(name)),
                        QDir(paths::dataFolder()).filePath(QString::fromLatin1(name)));
        ASSERT_TRUE(dm().Register.open(login.server, login.user, login.password));
    }
    void TearDown() override
    {
        QStringList made = m_made;
        if (dm().Register.isOpen()) {
            SqlCursor c = dm().Register.db().query(QStringLiteral("SELECT DBName FROM AccountInfo"));
            while (c.next())
                made << c.value(0).toString();
        }
        dm().Register.close();
        shared().close();
        if (engine() == Engine::Postgres) {
            Database admin;
            admin.open(testsupport::postgresAdminSettings());
            for (const QString &name : made)
                if (sqltext::isIdentifier(name))
                    admin.exec(QStringLiteral("DROP DATABASE IF EXISTS \"%1\" WITH (FORCE)").arg(name));
        }
        m_register.reset();
        AppTest::TearDown();
    }

    RegisterService &reg() { return dm().Register; }

    // An account set made from a template and registered; returns its number.
    int makeSet(const QString &name, const QString &dbName, bool sample = false)
    {
        m_made << dbName;
        if (!RestoreDataBase(templateFile(sample), dbName, QString()))
            throw DbError(ErrorClass::Other, messages.lastText());
        return registerNewAccount(reg(), name, dbName, QString(), true);
    }
    // Remembers a database a test makes in another way, to drop it at the end.
    void madeElsewhere(const QString &dbName) { m_made << dbName; }

    std::unique_ptr<Database> connectTo(const QString &dbName)
    {
        auto db = std::make_unique<Database>();
        db->open(serverDatabase(dbName));
        return db;
    }
    // The database the shared connection is on, by its name.
    QString sharedDatabase()
    {
        return shared().isOpen() ? QFileInfo(shared().settings().database).completeBaseName() : QString();
    }
    bool exists(const QString &dbName) { return Database::databaseExists(serverDatabase(dbName)); }
    void setPassword(Database &db, const QString &userName, const QString &password, int stopped = 0)
    {
        db.exec(QStringLiteral("UPDATE JBUser SET Password = :p, StopFlag = :s WHERE UserName = :n"),
                {{QStringLiteral("p"), HashPassword(password)},
                 {QStringLiteral("s"), stopped},
                 {QStringLiteral("n"), userName}});
    }
    QStringList registered()
    {
        QStringList out;
        SqlCursor c = reg().db().query(QStringLiteral("SELECT DBName FROM AccountInfo ORDER BY AccountNo"));
        while (c.next())
            out << c.value(0).toString();
        return out;
    }
    // Account sets get names of their own on the shared test cluster.
    static QString uniqueDb(const char *stem)
    {
        static int counter = 0;
        return QStringLiteral("%1_%2_%3").arg(QLatin1String(stem)).arg(QCoreApplication::applicationPid()).arg(++counter);
    }

    ServerLogin login;

private:
    std::unique_ptr<ScratchRegister> m_register;
    QStringList m_made;
};

} // namespace apptest
