/*
 * Turns table definitions made through TableBuilder into DDL for either engine, and installs them.
 * A TableBuilder keeps its Schema and the position of its table in m_tables, so each fluent call
 * edits that Table in place. ordered() sorts the tables so each one follows those it references.
 * tableDdl() writes one table's CREATE TABLE, its indexes and, on SQLite, its rounding triggers.
 * ddl() puts these after the SchemaVersion table and before the views. Mistakes in a definition,
 * such as repeated names, a modifier with no column or a foreign-key cycle, throw std::logic_error
 * rather than DbError.
 */
#include "accountdb/schema.h"

#include "platform/database.h"

#include <QtCore/QSet>

#include <stdexcept>

namespace schema {

// A linear search in definition order: the first name equal without regard to case wins, and the
// result is nullptr when none is. The pointer points into the column list and holds only until
// that list changes.
const Column *Table::column(const QString &n) const
{
    for (const Column &c : columns)
        if (c.name.compare(n, Qt::CaseInsensitive) == 0)
            return &c;
    return nullptr;
}

// ---------------------------------------------------------------- builder

Table &TableBuilder::t()
{
    // The table is looked up by its position on every call. m_tables grows as later tables are
    // defined, and a QList may move its elements when it grows, so a stored reference could go
    // stale while the index stays right.
    return m_schema.m_tables[m_index];
}

Column &TableBuilder::last()
{
    // notNull(), def() and defNow() change this column, so calling one before any column exists is
    // a definition error.
    if (t().columns.isEmpty())
        throw std::logic_error("column modifier before any column");
    return t().columns.last();
}

TableBuilder &TableBuilder::add(Column c)
{
    // Column names clash without regard to case, so adding "memo" after "Memo" throws with the
    // table and column named.
    if (t().column(c.name))
        throw std::logic_error(QString(QString() + "duplicate column " + t().name + "." + c.name).toStdString());
    t().columns.append(std::move(c));
    return *this;
}

TableBuilder &TableBuilder::identity(const QString &name)
{
    // An identity column is always an Integer and NOT NULL, and it becomes the whole primary key,
    // replacing any key set before. tableDdl writes it with the engine's identity clause instead
    // of its type.
    Column c{name, ColumnKind::Integer};
    c.identity = true;
    c.notNull = true;
    t().primaryKey = {name};
    return add(c);
}

TableBuilder &TableBuilder::integer(const QString &name) { return add({name, ColumnKind::Integer}); }
TableBuilder &TableBuilder::bigint(const QString &name) { return add({name, ColumnKind::BigInt}); }

TableBuilder &TableBuilder::flag(const QString &name)
{
    Column c{name, ColumnKind::Flag};
    c.notNull = true;
    c.defaultSql = QStringLiteral("0");
    return add(c);
}

TableBuilder &TableBuilder::text(const QString &name, int length)
{
    return add({name, ColumnKind::Text, length});
}

TableBuilder &TableBuilder::memo(const QString &name) { return add({name, ColumnKind::Memo}); }

// The arguments reach Column in the other order: decimal("Wage", 2) gives length 18, the
// precision, and scale 2.
TableBuilder &TableBuilder::decimal(const QString &name, int scale, int precision)
{
    return add({name, ColumnKind::Decimal, precision, scale});
}

TableBuilder &TableBuilder::date(const QString &name) { return add({name, ColumnKind::Date}); }
TableBuilder &TableBuilder::dateTime(const QString &name) { return add({name, ColumnKind::DateTime}); }
TableBuilder &TableBuilder::blob(const QString &name) { return add({name, ColumnKind::Blob}); }

TableBuilder &TableBuilder::notNull()
{
    last().notNull = true;
    return *this;
}

TableBuilder &TableBuilder::def(const QString &portableLiteral)
{
    last().defaultSql = portableLiteral;
    return *this;
}

TableBuilder &TableBuilder::defNow()
{
    last().defaultNow = true;
    return *this;
}

TableBuilder &TableBuilder::primaryKey(const QStringList &columns)
{
    t().primaryKey = columns;
    return *this;
}

TableBuilder &TableBuilder::addIndex(const QStringList &columns, bool unique, bool ci)
{
    Index ix;
    ix.columns = columns;
    ix.unique = unique;
    ix.caseInsensitive = ci;
    // The name is built from the kind, the table and the columns: uniqueCi({"UserCode"}) on JBUser
    // gives UX_JBUser_UserCode_CI, and index({"A","B"}) gives IX_<table>_A_B.
    ix.name = QStringLiteral("%1_%2_%3").arg(unique ? QStringLiteral("UX") : QStringLiteral("IX"), t().name,
                                           columns.join(u'_'));
    if (ci)
        ix.name += QStringLiteral("_CI");
    t().indexes.append(ix);
    return *this;
}

TableBuilder &TableBuilder::unique(const QStringList &columns) { return addIndex(columns, true, false); }
TableBuilder &TableBuilder::uniqueCi(const QStringList &columns) { return addIndex(columns, true, true); }
TableBuilder &TableBuilder::index(const QStringList &columns) { return addIndex(columns, false, false); }
TableBuilder &TableBuilder::indexCi(const QStringList &columns) { return addIndex(columns, false, true); }

TableBuilder &TableBuilder::references(const QStringList &columns, const QString &refTable,
                                       const QStringList &refColumns, OnDelete onDelete)
{
    // The referenced table is not looked up here but only by ordered(), so it may be defined
    // later.
    t().foreignKeys.append({columns, refTable, refColumns, onDelete});
    // The referencing side is searched on every delete of the parent.
    bool indexed = false;
    // ix.columns.mid(0, n) is the index's leading n columns, so an index on (A, B) covers a
    // reference on A but not one on B. Indexes over lower() do not count.
    for (const Index &ix : t().indexes)
        indexed = indexed || (!ix.caseInsensitive && ix.columns.mid(0, columns.size()) == columns);
    // Without a covering index or primary-key prefix, a plain index is added. For example,
    // references({"DepartmentNo"}, …) on JBEmployee adds IX_JBEmployee_DepartmentNo.
    if (!indexed && t().primaryKey.mid(0, columns.size()) != columns)
        index(columns);
    return *this;
}

// ---------------------------------------------------------------- schema

TableBuilder Schema::table(const QString &name)
{
    if (find(name))
        throw std::logic_error(QString(QString() + "duplicate table " + name).toStdString());
    Table t;
    t.name = name;
    m_tables.append(t);
    return TableBuilder(*this, int(m_tables.size()) - 1);
}

void Schema::view(const QString &name, const QString &sql)
{
    m_views.append({name, sql});
}

const Table *Schema::find(const QString &name) const
{
    for (const Table &t : m_tables)
        if (t.name.compare(name, Qt::CaseInsensitive) == 0)
            return &t;
    return nullptr;
}

// Depth-first: a table is appended only after every table its foreign keys reference, and
// otherwise the tables keep their definition order. Keys are lower-cased, so lookups ignore case.
// For example, if JBStore (referencing JBEmployee) came first and JBEmployee referenced
// JBDepartMent, the output would start JBDepartMent, JBEmployee, JBStore.
QList<const Table *> Schema::ordered() const
{
    QList<const Table *> out;
    QSet<QString> done;
    QSet<QString> visiting;
    std::function<void(const Table &)> visit = [&](const Table &t) {
        const QString key = t.name.toLower();
        if (done.contains(key))
            return;
        // A table met again while its own references are still being walked closes a cycle, which
        // no order of CREATE TABLE statements could satisfy.
        if (visiting.contains(key))
            throw std::logic_error(QString(QString() + "foreign-key cycle at " + t.name).toStdString());
        visiting.insert(key);
        for (const ForeignKey &fk : t.foreignKeys) {
            // A reference to the table itself needs no earlier table, and it would otherwise look
            // like a cycle.
            if (fk.refTable.compare(t.name, Qt::CaseInsensitive) == 0)
                continue;
            const Table *ref = find(fk.refTable);
            if (!ref)
                throw std::logic_error(QString(QString() + "unknown table " + fk.refTable + " referenced by " + t.name).toStdString());
            visit(*ref);
        }
        visiting.remove(key);
        done.insert(key);
        out.append(&t);
    };
    for (const Table &t : m_tables)
        visit(t);
    return out;
}

QStringList Schema::tableDdl(Engine engine, const Table &t) const
{
    QStringList defs;
    // Only a single-column key is written as an inline identity. With a composite key, an identity
    // column is written as an ordinary column with its type and NOT NULL.
    const bool singleIdentity = t.primaryKey.size() == 1;
    for (const Column &c : t.columns) {
        QString d = c.name + u' ';
        if (c.identity && singleIdentity && t.primaryKey.first() == c.name) {
            d += dialect::identityColumn(engine);
            defs << d;
            continue;
        }
        d += dialect::columnType(engine, c.kind, c.length, c.scale);
        if (c.notNull)
            d += QStringLiteral(" NOT NULL");
        if (c.defaultNow)
            d += QStringLiteral(" DEFAULT ") + dialect::defaultNow(engine);
        else if (!c.defaultSql.isEmpty())
            d += QStringLiteral(" DEFAULT ") + c.defaultSql;
        defs << d;
    }
    // When the single key column is an identity, no PRIMARY KEY clause is added, and the key is
    // left to what dialect::identityColumn writes. Any other non-empty key gets one, such as
    // PRIMARY KEY (A,B).
    const bool identityKey = singleIdentity && t.column(t.primaryKey.first())
        && t.column(t.primaryKey.first())->identity;
    if (!t.primaryKey.isEmpty() && !identityKey)
        defs << QStringLiteral("PRIMARY KEY (%1)").arg(t.primaryKey.join(u','));
    for (const ForeignKey &fk : t.foreignKeys) {
        QString d = QStringLiteral("FOREIGN KEY (%1) REFERENCES %2 (%3)")
                        .arg(fk.columns.join(u','), fk.refTable, fk.refColumns.join(u','));
        if (fk.onDelete == OnDelete::Cascade)
            d += QStringLiteral(" ON DELETE CASCADE");
        else if (fk.onDelete == OnDelete::SetNull)
            d += QStringLiteral(" ON DELETE SET NULL");
        defs << d;
    }
    QStringList out;
    out << QStringLiteral("CREATE TABLE %1 (\n  %2\n)").arg(t.name, defs.join(QStringLiteral(",\n  ")));
    for (const Index &ix : t.indexes) {
        QStringList cols;
        for (const QString &c : ix.columns)
            cols << (ix.caseInsensitive ? QStringLiteral("lower(%1)").arg(c) : c);
        out << QStringLiteral("CREATE %1INDEX %2 ON %3 (%4)")
                   .arg(ix.unique ? QStringLiteral("UNIQUE ") : QString(), ix.name, t.name, cols.join(u','));
    }
    if (engine == Engine::Sqlite) {
        // SQLite keeps NUMERIC as binary floating point: values are rounded to the
        // column's scale as they are stored, so sums agree with PostgreSQL.
        QStringList sets, checks, names;
        for (const Column &c : t.columns) {
            if (c.kind != ColumnKind::Decimal)
                continue;
            names << c.name;
            sets << QStringLiteral("%1 = round(%1, %2)").arg(c.name).arg(c.scale);
            checks << QStringLiteral("%1 <> round(%1, %2)").arg(c.name).arg(c.scale);
        }
        if (!sets.isEmpty()) {
            // For a decimal Wage of scale 2, the body sets Wage = round(Wage, 2) WHERE rowid =
            // NEW.rowid AND (Wage <> round(Wage, 2)). Only the row just written is touched, and
            // only while it holds an unrounded value, so the update that the trigger itself causes
            // finds nothing left to change.
            const QString body = QStringLiteral("BEGIN UPDATE %1 SET %2 WHERE rowid = NEW.rowid AND (%3); END")
                                     .arg(t.name, sets.join(u','), checks.join(QStringLiteral(" OR ")));
            out << QStringLiteral("CREATE TRIGGER TR_%1_RoundIns AFTER INSERT ON %1 ").arg(t.name) + body;
            out << QStringLiteral("CREATE TRIGGER TR_%1_RoundUpd AFTER UPDATE OF %2 ON %1 ")
                           .arg(t.name, names.join(u','))
                    + body;
        }
    }
    return out;
}

QStringList Schema::ddl(Engine engine) const
{
    QStringList out;
    // SchemaVersion comes first, with no key. Views follow all tables so that they may refer to
    // any of them.
    out << QStringLiteral("CREATE TABLE SchemaVersion (Version INTEGER NOT NULL)");
    for (const Table *t : ordered())
        out << tableDdl(engine, *t);
    for (const View &v : m_views)
        out << QStringLiteral("CREATE VIEW %1 AS %2").arg(v.name, v.sql);
    return out;
}

void Schema::install(Database &db) const
{
    Transaction tx(db);
    dialect::installFunctions(db);
    for (const QString &stmt : ddl(db.engine()))
        db.exec(stmt);
    db.exec(QStringLiteral("INSERT INTO SchemaVersion (Version) VALUES (:v)"), {{QStringLiteral("v"), m_version}});
    tx.commit();
}

int Schema::installedVersion(Database &db)
{
    try {
        // In a database without SchemaVersion the query fails, and that DbError, like any other
        // from this query, reads as version 0.
        return db.scalar(QStringLiteral("SELECT max(Version) FROM SchemaVersion")).toInt();
    } catch (const DbError &) {
        return 0;
    }
}

} // namespace schema
