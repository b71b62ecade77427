#pragma once

#include <QtCore/QString>

class Database;
class DataGrid;
class DataSet;
class QWidget;

// Grid columns from the catalogue's XTSqlField rows: the account set's own
// caption, width and visibility over the delivered defaults.

// Builds the grid's columns from the rows of the key; with no rows the grid
// keeps its columns (after "该模块没有SQL语句！"). Each column's tag is its SerialNo.
void initDbGrid(Database &db, DataGrid &grid, const QString &dataNo);

// The title colour of every grid of the window that shows a data set.
void SetGridColor(QWidget *window);

// The column rows read into the caller's data set, a copy in memory that
// stays as it was while the rows themselves are rewritten.
bool OpenSqlFieldsTemp(Database &db, const QString &dataNo, DataSet &dataSet);

// Stores the order and widths the grid shows as the account set's rows of
// the key, in one transaction; administrators only ("对不起，只有系统管理员才
// 拥有这个权限！"). Columns without a row are skipped, rows without a column
// keep their place after the shown ones, and the tags follow the new serial
// numbers so a second save stores what the grid then shows. True when saved.
bool SaveGridColumns(Database &db, DataGrid &grid, const QString &dataNo, bool administrator);

// The same on the shared connection; saving asks whether the logged-in
// operator is an administrator.
void initDbGrid(DataGrid &grid, const QString &dataNo);
bool OpenSqlFieldsTemp(const QString &dataNo, DataSet &dataSet);
bool SaveGridColumns(DataGrid &grid, const QString &dataNo);
