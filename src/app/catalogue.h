#pragma once

#include <QtCore/QString>

class Database;
class DataSet;

// The SQL catalogue: the SELECT text of a window (XTSqlData) and its grid
// columns (XTSqlField), and the batch insert with which document windows
// write their data sets back. Catalogue keys compare without regard to case.

// The text of a key into `sql`. With no row "该模块没有SQL语句！", on a
// database failure "存取数据库错误！"; `sql` then keeps its value. True when found.
bool GetModuleSQL(Database &db, const QString &dataNo, QString &sql);

// Opens the column rows of a key ordered by SerialNo, to be edited and written
// back. "该模块没有SQL语句！" when there are none, "存取数据库错误！" on a failure;
// true when there are rows.
bool OpenSqlFields(Database &db, const QString &dataNo, DataSet &dataSet);

// SqFieldName of the key column (KeyFlag); empty, after
// "该模块的SQL语句没有设置主键！", when none is marked.
QString GetKeyFieldName(Database &db, const QString &dataNo);

// "insert into T(A,B) values(:A,:B)" over the columns of the table, in the
// table's order, that the data set also has; empty when none matches.
QString MakeInsertSQL(Database &db, const QString &table, const DataSet &dataSet);

// Runs the insert once per row of the data set, the values bound by name, in
// the caller's transaction; database errors reach the caller. The data set
// ends after its last row.
void ExecInsertBatch(Database &db, const QString &insertSql, DataSet &dataSet);

// The table a SELECT reads from, in lower case: the word after the first FROM
// that is a word of its own outside quoted text and comments.
QString GetTableNameFromSQL(const QString &sql);

// (Re)opens a data set on a statement, editable and written back in batches.
void OpenBatchDataSet(Database &db, DataSet &dataSet, const QString &sql);

// The same on the shared connection, as the windows call them.
bool GetModuleSQL(const QString &dataNo, QString &sql);
bool OpenSqlFields(const QString &dataNo, DataSet &dataSet);
QString GetKeyFieldName(const QString &dataNo);
QString MakeInsertSQL(const QString &table, const DataSet &dataSet);
void ExecInsertBatch(const QString &insertSql, DataSet &dataSet);
void OpenBatchDataSet(DataSet &dataSet, const QString &sql);
