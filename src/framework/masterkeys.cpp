/*
 * Numbers and writes master-data rows. DrawDownLogNo raises a per-table counter row with an
 * upsert; tableColumns reads a table's column names; SaveMasterRow posts the edit set, keeps only
 * the table's own columns, and in one transaction draws DownLogNo, inserts with a new key or
 * updates, commits and only then accepts the set's changes. DeleteMasterRow deletes one row by key
 * in its own transaction.
 */
#include "framework/masterkeys.h"

#include "app/ordernumbers.h"
#include "platform/database.h"
#include "platform/dataset.h"
#include "platform/sqltext.h"

#include <stdexcept>

qint64 DrawDownLogNo(Database &db, const QString &table)
{
    const QString t = sqltext::checkIdentifier(table);
    // The counter row is locked by the upsert until the caller commits; the
    // table's own maximum keeps it in step with rows written by other means.
    SqlCursor c = db.query(
        QStringLiteral("INSERT INTO XTTableCounter (TableName, FieldName, LastValue) "
                       "VALUES (:t, 'DownLogNo', (SELECT COALESCE(MAX(DownLogNo), 0) + 1 FROM ")
            + t
            + QStringLiteral(")) ON CONFLICT (TableName, FieldName) DO UPDATE SET LastValue = "
                             "CASE WHEN XTTableCounter.LastValue + 1 > excluded.LastValue "
                             "THEN XTTableCounter.LastValue + 1 ELSE excluded.LastValue END "
                             "RETURNING LastValue"),
        {{QStringLiteral("t"), t.toLower()}});
    qint64 value = 0;
    // The last row returned is kept; 0 comes back if none was returned.
    while (c.next())
        value = c.value(0).toLongLong();
    return value;
}

QStringList tableColumns(Database &db, const QString &table)
{
    // WHERE 1=2 yields the column names without reading any rows.
    SqlCursor c = db.query(QStringLiteral("SELECT * FROM ") + sqltext::checkIdentifier(table) + QStringLiteral(" WHERE 1=2"));
    QStringList out;
    for (int i = 0; i < c.columnCount(); ++i)
        out << c.columnName(i);
    while (c.next()) {
    }
    return out;
}

namespace {

void setField(DataSet &set, const QString &field, const QVariant &value)
{
    // Assigning a field needs the set in edit mode, so a browsing set is put into edit first.
    if (set.state() == DataSet::State::Browse)
        set.edit();
    set.field(field).setValue(value);
}

} // namespace

MasterRowWrite SaveMasterRow(Database &db, DataSet &set, const QString &table, const QString &keyField, bool adding,
                             const QString &orgDptNo)
{
    const bool editing = set.state() == DataSet::State::Edit || set.state() == DataSet::State::Insert;
    const bool hasDownLog = set.findField(QStringLiteral("DownLogNo")) != nullptr;
    // Edit mode raises DownLogNo even when nothing else changed; an add with
    // nothing typed has no row to write.
    const bool changed = editing || set.hasChanges();
    // Nothing is written when nothing is pending, unless an existing, non-empty row has DownLogNo.
    // For example, a browsing set with no changes on an add returns written false.
    if (!changed && !(hasDownLog && !adding && !set.isEmpty()))
        return {};
    if (editing)
        set.post();

    QStringList columns;
    const QStringList own = tableColumns(db, table);
    for (const QString &f : set.fieldNames())
        if (own.contains(f, Qt::CaseInsensitive))
            columns << f;

    MasterRowWrite out;
    Transaction t(db);
    if (hasDownLog) {
        // DownLogNo is drawn inside the saving transaction, so the counter row stays locked until
        // commit.
        setField(set, QStringLiteral("DownLogNo"), DrawDownLogNo(db, table));
        set.post();
    }
    // The set's own spelling of the key field is used for both the set and the key list of
    // applyUpdates.
    const QString keyName = set.field(keyField).name();
    if (adding) {
        out.key = InsertWithNextCode(db, orgDptNo, table, keyField, 6, [&](const QString &key) {
            setField(set, keyName, key);
            set.post();
            set.applyUpdates(db, table, {keyName}, columns);
        });
        if (out.key.isEmpty())
            return {}; // no key could be drawn: told already, rolled back
    } else {
        set.applyUpdates(db, table, {keyName}, columns);
        out.key = set.field(keyName).asString();
    }
    t.commit();
    // Changes are accepted only after commit, so a failure before that leaves them pending in the
    // set.
    set.acceptChanges();
    out.written = true;
    return out;
}

bool DeleteMasterRow(Database &db, const QString &table, const QString &keyField, const QVariant &key)
{
    Transaction t(db);
    const int n = db.exec(QStringLiteral("DELETE FROM ") + sqltext::checkIdentifier(table) + QStringLiteral(" WHERE ")
                              + sqltext::checkIdentifier(keyField) + QStringLiteral(" = :key"),
                          {{QStringLiteral("key"), key}});
    t.commit();
    // n is 0 when no row had that key.
    return n > 0;
}
