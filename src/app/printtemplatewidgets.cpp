/*
 * Helpers for the template manager's dialogs. They load a module's templates into a data set,
 * build a read-only grid over it, create named buttons, and lay the buttons out under the content.
 */
#include "app/printtemplatewidgets.h"

#include "app/dmfm.h"
#include "platform/dataset.h"
#include "platform/datagrid.h"

#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

void OpenTemplateList(DataSet &dataSet, const QString &moduleNo)
{
    // SysDefault is derived from IsDefault, with NULL treated as 0, so the grid can show it as
    // text.
    dataSet.open(sharedConnection(),
                 QStringLiteral("SELECT ReportNo, ModuleNo, ReportName, IsDefault, "
                                "CASE COALESCE(IsDefault, 0) WHEN 0 THEN '否' ELSE '是' END AS SysDefault "
                                "FROM XTReport WHERE ModuleNo = :module ORDER BY ReportNo"),
                 {{QStringLiteral("module"), moduleNo}});
}

DataGrid *makeTemplateGrid(QWidget *parent, DataSet &dataSet, const QString &objectName)
{
    auto *grid = new DataGrid(parent);
    grid->setObjectName(objectName);
    grid->setDataSet(&dataSet);
    // Only the name and SysDefault columns are shown. The grid is read-only and selects one whole
    // row at a time.
    GridColumn name;
    name.fieldName = QStringLiteral("ReportName");
    name.caption = QStringLiteral("报表名称");
    name.width = 240;
    GridColumn delivered;
    delivered.fieldName = QStringLiteral("SysDefault");
    delivered.caption = QStringLiteral("是否系统默认");
    grid->setColumns({name, delivered});
    grid->setReadOnly(true);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    return grid;
}

QPushButton *dialogButton(QWidget *dialog, const char *name, const QString &caption)
{
    auto *button = new QPushButton(caption, dialog);
    // The object name lets callers find a button by name.
    button->setObjectName(QString::fromLatin1(name));
    return button;
}

void layOutDialog(QWidget *dialog, QLayout *content, QPushButton *ok, QPushButton *cancel)
{
    // The stretch pushes the buttons to the right edge, under the content.
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    // Constructing the layout with the dialog installs it on the dialog.
    auto *layout = new QVBoxLayout(dialog);
    layout->addLayout(content);
    layout->addLayout(buttons);
}

void layOutNameDialog(QWidget *dialog, const QString &label, QLineEdit *edit, QPushButton *ok, QPushButton *cancel)
{
    auto *row = new QHBoxLayout;
    row->addWidget(new QLabel(label, dialog));
    // The stretch factor of 1 gives the edit all spare width beside the label.
    row->addWidget(edit, 1);
    layOutDialog(dialog, row, ok, cancel);
    // The width is fixed at 360; the height is whatever the layout asks for.
    dialog->resize(360, dialog->sizeHint().height());
}
