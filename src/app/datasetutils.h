#pragma once

#include <QtCore/QString>

class Database;
class DataSet;

// Routines the windows use on their data sets and on tables. None catches a
// database or data-set error: they reach the caller.

// Keeps bound grids from redrawing for every row while a routine walks a set.
class ControlsDisabled
{
public:
    explicit ControlsDisabled(DataSet &dataSet);
    ~ControlsDisabled();
    ControlsDisabled(const ControlsDisabled &) = delete;
    ControlsDisabled &operator=(const ControlsDisabled &) = delete;

private:
    DataSet &m_dataSet;
};

// Appends and posts blank rows (the set's new-row handlers fill them) until
// the set holds `count` rows, then goes to the first row.
void AppendBlankRows(DataSet &dataSet, int count);
// Deletes the rows whose field is null or empty text; the set ends unfiltered.
void DeleteEmptyRows(DataSet &dataSet, const QString &field);
void DeleteAllRows(DataSet &dataSet);
void SetDataSetFilter(DataSet &dataSet, const QString &filter);
// Sets the field to 1 or 0 on every row; the set ends after its last row.
void SetAllFlag(DataSet &dataSet, bool on, const QString &field);
// Sets the flag field of every row to the value; the current row stays.
void SetAllBoolean(DataSet &dataSet, const QString &field, bool value);
// Copies the same-named fields of the source's current row into the target's
// (put into edit state when it is not editing); nothing is posted.
void CopyRecord(DataSet &source, DataSet &target);
// Only while the target is editing: the same-named fields of every source row
// in turn, so the last row's values remain; nothing is posted.
void CopyAllRecords(DataSet &source, DataSet &target);
// Whether the value, as text, is in the field of two rows or more; the current
// row stays.
bool HasDuplicate(DataSet &dataSet, const QString &field, const QString &value);
// Goes to the first row whose field value occurs more than once and returns
// true, with `other` (naming a field on entry) set to that row's value of that
// field. Otherwise false, the set after its last row and `other` unchanged.
bool FindDuplicate(DataSet &dataSet, const QString &field, QString &other);

// The first column of the row whose key column holds the value, as text;
// empty when there is no row.
QString GetFieldValue(Database &db, const QString &table, const QString &keyField, const QString &resultField,
                      const QString &keyValue);
bool RecordExists(Database &db, const QString &table, const QString &field, const QString &value);
bool TableExists(Database &db, const QString &table);
// `where` is the program's own condition text (empty for all rows).
void DeleteTableData(Database &db, const QString &table, const QString &where = {});
// Copies the rows of the source table that meet `where` into the target
// table, the columns both have (identity columns left to the target), in one
// transaction on the target. Nothing happens when the target table is missing.
void CopyTableData(Database &source, Database &target, const QString &sourceTable, const QString &where,
                   const QString &targetTable);

// The same on the shared connection.
QString GetFieldValue(const QString &table, const QString &keyField, const QString &resultField,
                      const QString &keyValue);
bool RecordExists(const QString &table, const QString &field, const QString &value);
