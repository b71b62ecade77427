#pragma once

#include <QtCore/QString>

class DataGrid;
class DataSet;

// Writes every field of the data set as a column and every row as a row of
// the minimal BIFF worksheet, with the fields' labels first when asked. A
// file that cannot be replaced throws std::runtime_error; nothing is written.
void ExportDataSetToXls(const QString &fileName, bool withTitle, DataSet &dataSet);

// The grid's visible columns and all its rows as an Excel 97-2003 workbook.
// An empty grid shows "没有可导出的数据" and writes no file; a failure returns
// false without a message.
bool ExportGridToXls(DataGrid &grid, const QString &fileName);
