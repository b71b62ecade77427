#pragma once

#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QVariant>

class Database;
class DataSet;

// Writing master-data rows: keys and DownLogNo drawn in the saving
// transaction, so two workstations adding at once never share a value.

// The next DownLogNo of a table: above the table's largest and above every
// value drawn before, from a counter row taken in the caller's transaction.
qint64 DrawDownLogNo(Database &db, const QString &table);

// The columns of a table (as the database names them).
QStringList tableColumns(Database &db, const QString &table);

struct MasterRowWrite
{
    bool written = false; // false: nothing was changed, nothing written
    QString key;          // the key of the row written, as text
};

// Writes the edited row of a master-data edit set (and any other pending
// change) in one transaction: DownLogNo raised when the set has that column
// (even without another change, in edit mode), and in add mode a new key:
// the organisation code and a six-digit counter, drawn again when another
// workstation took it meanwhile. Only the table's own columns are written.
// Database and data-set errors reach the caller; the set keeps its changes.
MasterRowWrite SaveMasterRow(Database &db, DataSet &set, const QString &table, const QString &keyField,
                             bool adding, const QString &orgDptNo);

// Deletes one row by its key, bound as its own type. A row that others use is
// refused by the database (DbError of class ForeignKey). True when a row went.
bool DeleteMasterRow(Database &db, const QString &table, const QString &keyField, const QVariant &key);
