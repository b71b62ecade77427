#pragma once

#include <QtCore/QString>

class DataGrid;
class DataSet;
class QLayout;
class QLineEdit;
class QPushButton;
class QWidget;

// What the windows of the template manager share: the list of a module's
// templates and the look of the two name dialogs.

// Opens the module's templates in ReportNo order, with "SysDefault" reading
// "是" for a delivered template and "否" for all others.
void OpenTemplateList(DataSet &dataSet, const QString &moduleNo);

// A read-only grid over such a list: "报表名称" and "是否系统默认", whole rows
// selected, its current row the data set's.
DataGrid *makeTemplateGrid(QWidget *parent, DataSet &dataSet, const QString &objectName);

// A push button of a dialog, named as its component.
QPushButton *dialogButton(QWidget *dialog, const char *name, const QString &caption);
// The dialog's content over its two buttons at the right.
void layOutDialog(QWidget *dialog, QLayout *content, QPushButton *ok, QPushButton *cancel);
// A label and an edit over two buttons.
void layOutNameDialog(QWidget *dialog, const QString &label, QLineEdit *edit, QPushButton *ok, QPushButton *cancel);
