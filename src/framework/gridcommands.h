#pragma once

#include <QtCore/QString>

#include <functional>

class DataGrid;
class QMenu;
class QWidget;

// The grid's context menu of the list and picker windows: saving the column
// layout ("保存列界面" or "保存界面") and, for administrators, the column
// settings dialog ("修改模块列"). The catalogue key is asked for when used.
void addGridColumnCommands(QWidget *window, DataGrid *grid, QMenu *menu, const std::function<QString()> &dataNo,
                           const QString &saveCaption = QStringLiteral("保存列界面"));

// The file name an export writes: ".xls" added when the name lacks it.
QString xlsFileName(const QString &chosen);
