#pragma once

#include "platform/database.h"

#include <QtCore/QString>
#include <QtCore/QStringList>

#include <memory>

namespace schema {
class Schema;
}

// Whole account-set databases on either engine: whether one is in use, tables
// copied between connections, databases dropped and moved. Like the creation
// of databases in the platform layer, this is where the engine-specific SQL of
// database administration lives (docs/accountsets.md).
namespace dbadmin {

// "帐套正在被其他用户使用", the reason given for a database in use.
QString inUseText();

// Claims a database for replacing or removing it. On the embedded engine it
// holds the file exclusively until destroyed, so that no connection of this
// or another process opens it meanwhile; on PostgreSQL it checks that no
// other session is connected (the server itself refuses to drop or rename a
// database in use). Throws DbError of class Busy when the database is in use.
class ExclusiveUse
{
public:
    explicit ExclusiveUse(const ConnectionSettings &settings);
    ~ExclusiveUse();
    ExclusiveUse(const ExclusiveUse &) = delete;
    ExclusiveUse &operator=(const ExclusiveUse &) = delete;

private:
    void *m_handle = nullptr; // sqlite3*
};

// True when another connection uses the database (a missing one is unused).
bool isInUse(const ConnectionSettings &settings);

// A table, view, index, trigger or function of that name in the connection's
// database, without regard to case.
bool objectExists(Database &db, const QString &name);
// The columns of a table as the database reports them; empty when there is
// no such table.
QStringList columnsOf(Database &db, const QString &table);

// Copies every row of the tables, in the given order, from one connection
// into the same tables of the other, over the columns both have. Tables
// missing on either side are skipped. Runs inside the caller's transaction on
// `to`; returns the number of rows copied.
qint64 copyTables(Database &from, Database &to, const QStringList &tables);
// The schema's tables, each after those it references.
QStringList tablesInOrder(const schema::Schema &s);
// After rows came in with their own numbers, new rows are numbered after the
// largest (PostgreSQL identities; SQLite keeps track itself).
void resetIdentities(Database &db, const schema::Schema &s);

// Drops a database that nobody uses; a missing one counts as dropped. Throws
// DbError (class Busy when it is in use).
void dropDatabase(const ConnectionSettings &settings);
// Gives a database another name on the same server. With `replace`, a
// database of the new name is dropped in the same step (the caller holds it
// with ExclusiveUse); without, an existing one is an error.
void renameDatabase(const ConnectionSettings &from, const ConnectionSettings &to, bool replace);
// A fresh name for a work database beside `near` (a PostgreSQL name, or a
// file in the same folder).
ConnectionSettings scratchBeside(const ConnectionSettings &near);

} // namespace dbadmin
