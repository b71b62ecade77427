#pragma once

#include "platform/dialect.h"

#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>

class Database;

// The database schema, defined once in C++ and turned into each engine's DDL.
namespace schema {

using dialect::ColumnKind;

struct Column
{
    QString name;
    ColumnKind kind = ColumnKind::Text;
    int length = 0; // characters for text, precision for decimals
    int scale = 0;  // places of a decimal
    bool notNull = false;
    bool identity = false;
    bool defaultNow = false;
    QString defaultSql; // a portable literal: 0, 1, '', 'text'
};

struct Index
{
    QString name;
    QStringList columns;
    bool unique = false;
    // Compares lower(column), as codes and names are looked up.
    bool caseInsensitive = false;
};

enum class OnDelete { Restrict, Cascade, SetNull };

struct ForeignKey
{
    QStringList columns;
    QString refTable;
    QStringList refColumns;
    OnDelete onDelete = OnDelete::Restrict;
};

struct Table
{
    QString name;
    QList<Column> columns;
    QStringList primaryKey;
    QList<Index> indexes;
    QList<ForeignKey> foreignKeys;

    const Column *column(const QString &name) const; // without regard to case
};

struct View
{
    QString name;
    QString sql;
};

class Schema;

// Fluent definition of one table:
//   s.table("JBUser")
//       .identity("UserNo")
//       .text("UserCode", 20).notNull()
//       .flag("StopFlag")
//       .uniqueCi({"UserCode"});
class TableBuilder
{
public:
    TableBuilder(Schema &schema, int index) : m_schema(schema), m_index(index) {}

    TableBuilder &identity(const QString &name);
    TableBuilder &integer(const QString &name);
    TableBuilder &bigint(const QString &name);
    TableBuilder &flag(const QString &name); // SMALLINT NOT NULL DEFAULT 0
    TableBuilder &text(const QString &name, int length);
    TableBuilder &memo(const QString &name);
    TableBuilder &decimal(const QString &name, int scale, int precision = 18);
    TableBuilder &date(const QString &name);
    TableBuilder &dateTime(const QString &name);
    TableBuilder &blob(const QString &name);

    // Modifiers of the column defined last.
    TableBuilder &notNull();
    TableBuilder &def(const QString &portableLiteral);
    TableBuilder &defNow();

    TableBuilder &primaryKey(const QStringList &columns);
    TableBuilder &unique(const QStringList &columns);
    TableBuilder &uniqueCi(const QStringList &columns);
    TableBuilder &index(const QStringList &columns);
    TableBuilder &indexCi(const QStringList &columns);
    TableBuilder &references(const QStringList &columns, const QString &refTable,
                             const QStringList &refColumns, OnDelete onDelete = OnDelete::Restrict);

private:
    Table &t();
    Column &last();
    TableBuilder &add(Column c);
    TableBuilder &addIndex(const QStringList &columns, bool unique, bool ci);

    Schema &m_schema;
    int m_index;
};

class Schema
{
public:
    explicit Schema(int version = 1) : m_version(version) {}

    TableBuilder table(const QString &name);
    void view(const QString &name, const QString &sql);

    int version() const { return m_version; }
    const QList<Table> &tables() const { return m_tables; }
    const QList<View> &views() const { return m_views; }
    const Table *find(const QString &name) const; // without regard to case

    // Every statement that creates the schema, tables ordered so that each
    // table follows those it references.
    QStringList ddl(Engine engine) const;
    // Creates the schema in an empty database, in one transaction, and records
    // its version in SchemaVersion.
    void install(Database &db) const;
    // The version recorded in the database, 0 when none.
    static int installedVersion(Database &db);
    // The tables, each after those it references.
    QList<const Table *> ordered() const;

private:
    friend class TableBuilder;
    QStringList tableDdl(Engine engine, const Table &t) const;

    int m_version;
    QList<Table> m_tables;
    QList<View> m_views;
};

// The register of account sets (AccountInfo) in its own database.
const Schema &registerSchema();
// Everything an account-set database holds.
const Schema &accountSchema();

} // namespace schema
