#include "app/printtemplatewidgets.h"

#include "app/dmfm.h"
#include "platform/dataset.h"
#include "platform/datasetmodel.h"

#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTableView>
#include <QtWidgets/QVBoxLayout>

void OpenTemplateList(DataSet &dataSet, const QString &moduleNo)
{
    dataSet.open(sharedConnection(),
                 QStringLiteral("SELECT ReportNo, ModuleNo, ReportName, IsDefault, "
                                "CASE COALESCE(IsDefault, 0) WHEN 0 THEN '否' ELSE '是' END AS SysDefault "
                                "FROM XTReport WHERE ModuleNo = :module ORDER BY ReportNo"),
                 {{QStringLiteral("module"), moduleNo}});
    dataSet.field(QStringLiteral("ReportName")).setDisplayLabel(QStringLiteral("报表名称"));
    dataSet.field(QStringLiteral("SysDefault")).setDisplayLabel(QStringLiteral("是否系统默认"));
}

QTableView *makeTemplateGrid(QWidget *parent, DataSet &dataSet, const QString &objectName)
{
    auto *grid = new QTableView(parent);
    grid->setObjectName(objectName);
    auto *model = new DataSetModel(dataSet, {QStringLiteral("ReportName"), QStringLiteral("SysDefault")}, grid);
    model->setReadOnly(true);
    grid->setModel(model);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->horizontalHeader()->setStretchLastSection(true);
    grid->setColumnWidth(0, 240);
    QObject::connect(grid->selectionModel(), &QItemSelectionModel::currentRowChanged, model,
                     [model](const QModelIndex &current) {
                         if (current.isValid() && current.row() != model->currentRow())
                             model->setCurrentRow(current.row());
                     });
    const auto follow = [grid, model] {
        const int row = model->currentRow();
        if (row >= 0 && grid->currentIndex().row() != row)
            grid->setCurrentIndex(model->index(row, 0));
    };
    QObject::connect(model, &DataSetModel::currentRowChanged, grid, follow);
    QObject::connect(model, &QAbstractItemModel::modelReset, grid, follow);
    return grid;
}

QPushButton *dialogButton(QWidget *dialog, const char *name, const QString &caption)
{
    auto *button = new QPushButton(caption, dialog);
    button->setObjectName(QString::fromLatin1(name));
    return button;
}

void layOutDialog(QWidget *dialog, QLayout *content, QPushButton *ok, QPushButton *cancel)
{
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto *layout = new QVBoxLayout(dialog);
    layout->addLayout(content);
    layout->addLayout(buttons);
}

void layOutNameDialog(QWidget *dialog, const QString &label, QLineEdit *edit, QPushButton *ok, QPushButton *cancel)
{
    auto *row = new QHBoxLayout;
    row->addWidget(new QLabel(label, dialog));
    row->addWidget(edit, 1);
    layOutDialog(dialog, row, ok, cancel);
    dialog->resize(360, dialog->sizeHint().height());
}
