/*
 * Helpers over DataSet and Database for the data windows. ControlsDisabled brackets bulk work so
 * that bound controls are switched off for its scope. The row helpers walk a data set with first
 * and next, or delete from the front. The table helpers pass identifiers through
 * sqltext::checkIdentifier and bind values as parameters. CopyTableData copies rows between two
 * connections inside one transaction on the target.
 */
#include "app/datasetutils.h"

#include "accountdb/schema.h"
#include "app/dmfm.h"
#include "platform/database.h"
#include "platform/dataset.h"
#include "platform/datasetvalue.h"
#include "platform/sqltext.h"

#include <QtCore/QHash>
#include <QtSql/QSqlDatabase>

ControlsDisabled::ControlsDisabled(DataSet &dataSet) : m_dataSet(dataSet)
{
    m_dataSet.disableControls();
}

ControlsDisabled::~ControlsDisabled()
{
    m_dataSet.enableControls();
}

void AppendBlankRows(DataSet &dataSet, int count)
{
    // Tops the data set up to count rows: with 3 rows and count 5, two blank rows are appended and
    // posted, and a count at or below recordCount adds none. It always ends on the first row.
    for (int n = count - dataSet.recordCount(); n > 0; --n) {
        dataSet.append();
        dataSet.post();
    }
    dataSet.first();
}

void DeleteEmptyRows(DataSet &dataSet, const QString &field)
{
    const QString f = sqltext::checkIdentifier(field);
    // The filter leaves only rows whose field is null or empty, so deleting the front row until
    // none remain removes exactly those. The filter is then cleared, which also drops any filter
    // the data set had before.
    SetDataSetFilter(dataSet, f + QStringLiteral("=Null or ") + f + QStringLiteral("=''"));
    while (!dataSet.isEmpty()) {
        dataSet.first();
        dataSet.remove();
    }
    dataSet.first();
    SetDataSetFilter(dataSet, {});
}

void DeleteAllRows(DataSet &dataSet)
{
    while (!dataSet.isEmpty()) {
        dataSet.first();
        dataSet.remove();
    }
}

void SetDataSetFilter(DataSet &dataSet, const QString &filter)
{
    // Filtering is switched off while the text changes and back on afterwards, so even an empty
    // text leaves filtering on.
    dataSet.setFiltered(false);
    dataSet.setFilter(filter);
    dataSet.setFiltered(true);
}

namespace {

void setOnEveryRow(DataSet &dataSet, const QString &field, qint64 value)
{
    Field &f = dataSet.field(field);
    for (dataSet.first(); !dataSet.eof(); dataSet.next()) {
        // Edit is called only from Browse, so a row already in Edit or Insert is not restarted.
        // The post after the loop finishes the last row.
        if (dataSet.state() == DataSet::State::Browse)
            dataSet.edit();
        f.setValue(value);
    }
    dataSet.post();
}

} // namespace

void SetAllFlag(DataSet &dataSet, bool on, const QString &field)
{
    ControlsDisabled quiet(dataSet);
    setOnEveryRow(dataSet, field, on ? 1 : 0);
}

void SetAllBoolean(DataSet &dataSet, const QString &field, bool value)
{
    ControlsDisabled quiet(dataSet);
    // SetAllBoolean returns to its starting row when that row still exists, whereas SetAllFlag
    // leaves the data set past its last row.
    const Bookmark here = dataSet.bookmark();
    setOnEveryRow(dataSet, field, value ? 1 : 0);
    if (dataSet.bookmarkValid(here))
        dataSet.gotoBookmark(here);
}

namespace {

void copySameNamedFields(DataSet &source, DataSet &target)
{
    for (int i = 0; i < source.fieldCount(); ++i)
        if (Field *t = target.findField(source.field(i).name()))
            t->setValue(source.field(i).value());
}

bool isEditing(const DataSet &dataSet)
{
    return dataSet.state() == DataSet::State::Edit || dataSet.state() == DataSet::State::Insert;
}

} // namespace

void CopyRecord(DataSet &source, DataSet &target)
{
    // A target that is neither editing nor inserting is put into Edit first, so an Insert row
    // already begun keeps its state.
    if (!isEditing(target))
        target.edit();
    copySameNamedFields(source, target);
}

void CopyAllRecords(DataSet &source, DataSet &target)
{
    // Nothing is copied unless the target is editing. Each source row is written over the same
    // target row, so the target ends with the last source row's values.
    if (!isEditing(target))
        return;
    for (source.first(); !source.eof(); source.next())
        copySameNamedFields(source, target);
}

bool HasDuplicate(DataSet &dataSet, const QString &field, const QString &value)
{
    const int f = dataSet.field(field).index();
    int count = 0;
    // Counting stops at the second match. Values compare as the text from datasetvalue::toText, so
    // the caller gives value in that form.
    for (int i = 0; i < dataSet.recordCount() && count < 2; ++i)
        if (datasetvalue::toText(dataSet.value(i, f)) == value)
            ++count;
    return count >= 2;
}

bool FindDuplicate(DataSet &dataSet, const QString &field, QString &other)
{
    // One pass to count, one to find the first repeated value: the same
    // answer as asking HasDuplicate for every row, without its square time.
    const int f = dataSet.field(field).index();
    QHash<QString, int> counts;
    for (int i = 0; i < dataSet.recordCount(); ++i)
        ++counts[datasetvalue::toText(dataSet.value(i, f))];
    for (int i = 0; i < dataSet.recordCount(); ++i) {
        if (counts.value(datasetvalue::toText(dataSet.value(i, f))) > 1) {
            dataSet.setRecNo(i + 1);
            // On entry, other names a field; on return, it holds that field's text on the first
            // row whose value occurs more than once. Example: values 3, 5, 3 put the data set on
            // row 1.
            other = dataSet.field(other).asString();
            return true;
        }
    }
    dataSet.last();
    dataSet.next();
    return false;
}

QString GetFieldValue(Database &db, const QString &table, const QString &keyField, const QString &resultField,
                      const QString &keyValue)
{
    return db
        .scalar(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = :ParaValue")
                    .arg(sqltext::checkIdentifier(resultField), sqltext::checkIdentifier(table),
                         sqltext::checkIdentifier(keyField)),
                {{QStringLiteral("ParaValue"), keyValue}})
        .toString();
}

bool RecordExists(Database &db, const QString &table, const QString &field, const QString &value)
{
    return db.exists(QStringLiteral("SELECT 1 FROM %1 WHERE %2 = :v")
                         .arg(sqltext::checkIdentifier(table), sqltext::checkIdentifier(field)),
                     {{QStringLiteral("v"), value}});
}

bool TableExists(Database &db, const QString &table)
{
    // The name is compared without regard to case against the tables the Qt driver lists, which
    // exclude views.
    const QStringList tables = db.qt().tables(QSql::Tables);
    return std::any_of(tables.begin(), tables.end(),
                       [&](const QString &t) { return t.compare(table, Qt::CaseInsensitive) == 0; });
}

void DeleteTableData(Database &db, const QString &table, const QString &where)
{
    QString sql = QStringLiteral("DELETE FROM ") + sqltext::checkIdentifier(table);
    // where is appended exactly as given, so it must be valid SQL. An empty or blank where deletes
    // every row.
    if (!where.trimmed().isEmpty())
        sql += QStringLiteral(" WHERE ") + where;
    db.exec(sql);
}

void CopyTableData(Database &source, Database &target, const QString &sourceTable, const QString &where,
                   const QString &targetTable)
{
    if (!TableExists(target, targetTable))
        return;
    const schema::Table *known = schema::accountSchema().find(targetTable);
    SqlCursor shape = target.query(QStringLiteral("SELECT * FROM ") + sqltext::checkIdentifier(targetTable)
                                   + QStringLiteral(" WHERE 1 = 0"));
    SqlCursor rows = source.query(QStringLiteral("SELECT * FROM ") + sqltext::checkIdentifier(sourceTable)
                                  + QStringLiteral(" WHERE ") + (where.trimmed().isEmpty() ? QStringLiteral("1=1") : where));
    QStringList columns;
    QList<int> from;
    for (int i = 0; i < shape.columnCount(); ++i) {
        const QString name = shape.columnName(i);
        const schema::Column *c = known ? known->column(name) : nullptr;
        const int at = rows.columnIndex(name);
        // Only target columns that the source also has are copied, and schema identity columns are
        // left for the target to fill.
        if (at < 0 || (c && c->identity))
            continue;
        columns << name;
        from << at;
    }
    if (columns.isEmpty())
        return;
    const QString insert = QStringLiteral("INSERT INTO %1 (%2) VALUES (:%3)")
                               .arg(sqltext::checkIdentifier(targetTable), columns.join(QStringLiteral(", ")),
                                    columns.join(QStringLiteral(", :")));
    Transaction t(target);
    while (rows.next()) {
        Params params;
        for (int i = 0; i < columns.size(); ++i)
            params.append({columns.at(i), rows.value(from.at(i))});
        target.exec(insert, params);
    }
    // The commit comes only after every row has been inserted, so all rows are added in one
    // transaction.
    t.commit();
}

QString GetFieldValue(const QString &table, const QString &keyField, const QString &resultField,
                      const QString &keyValue)
{
    return GetFieldValue(sharedConnection(), table, keyField, resultField, keyValue);
}

bool RecordExists(const QString &table, const QString &field, const QString &value)
{
    return RecordExists(sharedConnection(), table, field, value);
}
