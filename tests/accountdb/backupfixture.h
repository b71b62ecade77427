/*
 * Test helpers for restoring backups. Targets hands out fresh, uniquely named target databases: a
 * SQLite file in a scratch folder or a PostgreSQL database on the admin server. Its destructor
 * drops the PostgreSQL ones. canonical and dump turn a database's contents into sorted text, so
 * two databases on different engines compare equal when their data is the same.
 */
#pragma once

#include "accountdb/schema.h"
#include "platform/decimal.h"

#include "support/dbtest.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QMap>

#include <algorithm>

namespace backuptest {

// Databases a test restores into, on either engine, removed at its end.
class Targets
{
public:
    ~Targets()
    {
        for (const ConnectionSettings &s : m_made) {
            // Only PostgreSQL targets are dropped; SQLite files stay in the scratch folder.
            if (s.engine != Engine::Postgres)
                continue;
            // Failures are swallowed, so cleanup never throws from the destructor and one failed
            // drop does not stop the rest.
            try {
                Database admin;
                admin.open(testsupport::postgresAdminSettings());
                admin.exec(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(s.database));
            } catch (...) {
            }
        }
    }
    ConnectionSettings make(Engine engine)
    {
        static int counter = 0;
        // The process id together with a running counter keeps names apart both within one run and
        // across test processes running at once, e.g. "jybk_4242_1".
        const QString name = QStringLiteral("jybk_%1_%2").arg(QCoreApplication::applicationPid()).arg(++counter);
        ConnectionSettings s;
        if (engine == Engine::Sqlite) {
            s.engine = Engine::Sqlite;
            s.database = QDir(testsupport::scratchFolder(QStringLiteral("targets"))).filePath(name + QStringLiteral(".db"));
        } else {
            s = testsupport::postgresAdminSettings();
            s.database = name;
        }
        m_made << s;
        return s;
    }

private:
    QList<ConnectionSettings> m_made;
};

inline QString canonical(const QVariant &v)
{
    if (v.isNull())
        return QStringLiteral("<null>");
    // Decimals print in plain form and byte arrays as hex, so both engines give the same text for
    // the same value.
    if (v.metaType().id() == qMetaTypeId<Decimal>())
        return v.value<Decimal>().toPlainString();
    if (v.metaType().id() == QMetaType::QByteArray)
        return QString::fromLatin1(v.toByteArray().toHex());
    return v.toString();
}

// Every row of every table of the account schema, columns by name (in lower
// case, as PostgreSQL reports them), rows sorted: equal on both engines when
// the data is.
inline QMap<QString, QStringList> dump(Database &db)
{
    QMap<QString, QStringList> out;
    for (const schema::Table &t : schema::accountSchema().tables()) {
        QStringList rows;
        SqlCursor c = db.query(QStringLiteral("SELECT * FROM %1").arg(t.name));
        while (c.next()) {
            QStringList cells;
            for (int i = 0; i < c.columnCount(); ++i)
                cells << c.columnName(i).toLower() + u'=' + canonical(c.value(i));
            cells.sort();
            rows << cells.join(u'|');
        }
        rows.sort();
        out.insert(t.name, rows);
    }
    return out;
}

} // namespace backuptest
