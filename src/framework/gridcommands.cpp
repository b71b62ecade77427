/*
 * Adds the grid's context-menu commands for saving the column layout and opening the column
 * settings, and gives export file names the ".xls" extension.
 */
#include "framework/gridcommands.h"

#include "app/gridcolumns.h"
#include "framework/frmsetcolumns.h"
#include "platform/datagrid.h"

#include <QtGui/QAction>
#include <QtWidgets/QMenu>

void addGridColumnCommands(QWidget *window, DataGrid *grid, QMenu *menu, const std::function<QString()> &dataNo,
                           const QString &saveCaption)
{
    QAction *save = menu->addAction(saveCaption);
    // dataNo is called at trigger time, so the command uses the current catalogue key.
    QObject::connect(save, &QAction::triggered, window, [grid, dataNo] { SaveGridColumns(*grid, dataNo()); });
    QAction *columns = menu->addAction(QStringLiteral("修改模块列"));
    QObject::connect(columns, &QAction::triggered, window, [window, dataNo] {
        // With no catalogue key the settings command does nothing.
        if (!dataNo().isEmpty())
            OpenColumnSettings(window, dataNo());
    });
    grid->setContextMenuPolicy(Qt::CustomContextMenu);
    QObject::connect(grid, &QWidget::customContextMenuRequested, menu,
                     [grid, menu](const QPoint &at) { menu->popup(grid->viewport()->mapToGlobal(at)); });
}

QString xlsFileName(const QString &chosen)
{
    // The check ignores case: "a.XLS" is kept as it is, and "a" becomes "a.xls".
    return chosen.endsWith(QStringLiteral(".xls"), Qt::CaseInsensitive) ? chosen : chosen + QStringLiteral(".xls");
}
