/*
 * Builds the print menu of a module from its XTReport templates and prints a window's data with a
 * chosen template. Each item carries its template number in its object name, which
 * printMenuReportNo reads back. PrintWithTemplate loads the template by that number and gives it
 * the window's sources and variables. When the template is gone, it rebuilds the menu through
 * InitPrintMenu.
 */
#include "app/printmenu.h"

#include "app/dmfm.h"
#include "app/frmroot.h"
#include "app/logincontext.h"
#include "app/printtemplates.h"
#include "platform/services.h"
#include "report/report.h"

#include <QtGui/QAction>
#include <QtWidgets/QMenu>

void LoadPrintMenu(Database &db, const QString &ModuleNo, QMenu *Menu)
{
    const QList<PrintTemplate> templates = moduleTemplates(db, ModuleNo);
    // The menu is rebuilt from one of its own clicks (after the designer):
    // the clicked item goes once its click is over.
    for (QAction *old : Menu->actions()) {
        Menu->removeAction(old);
        // Only actions owned by the menu are deleted; any others are just detached from it.
        if (old->parent() == Menu)
            old->deleteLater();
    }
    for (const PrintTemplate &t : templates) {
        auto *item = new QAction(t.ReportName, Menu);
        // Example: ReportNo 12 gives "Pm12", which printMenuReportNo turns back into 12.
        item->setObjectName(QStringLiteral("Pm") + QString::number(t.ReportNo));
        Menu->addAction(item);
    }
    Menu->addSeparator();
    auto *designer = new QAction(QStringLiteral("报表设计器"), Menu);
    designer->setObjectName(QStringLiteral("Designer"));
    Menu->addAction(designer);
}

void LoadPrintMenu(const QString &ModuleNo, QMenu *Menu)
{
    LoadPrintMenu(sharedConnection(), ModuleNo, Menu);
}

qint64 printMenuReportNo(const QString &itemName)
{
    if (!itemName.startsWith(QLatin1String("Pm")))
        return 0;
    bool ok = false;
    // "Pm" followed by anything that is not a number gives 0.
    const qint64 no = itemName.mid(2).toLongLong(&ok);
    return ok ? no : 0;
}

void SortByTemplate(report::Report &r, const QString &sourceName)
{
    const QString sort = r.variable(QStringLiteral("StortStr")).toString().trimmed();
    const auto source = r.dataSource(sourceName);
    if (sort.isEmpty() || !source)
        return;
    r.setDataSource(sourceName, std::make_shared<report::SortedSource>(source, sort));
}

void PrintWithTemplate(TfrmRoot &window, qint64 reportNo)
{
    const std::optional<PrintTemplate> row = findTemplate(sharedConnection(), reportNo);
    if (!row) {
        ShowHint(QStringLiteral("该报表已被删除！"));
        window.InitPrintMenu();
        return;
    }
    try {
        report::Report r;
        r.loadFromBytes(row->Report);
        // Every source the window lists is handed to the report under its key. This happens before
        // the variables are set and frDBDataSet1Open runs.
        for (auto it = window.frDBDataSet1.cbegin(); it != window.frDBDataSet1.cend(); ++it)
            r.setDataSource(it.key(), it.value());
        window.SetReportVars(r);
        r.setTitle(row->ReportName);
        window.frDBDataSet1Open(r);
        r.print(loginContext().PrintPrivew);
    } catch (const report::ReportError &e) {
        ShowError(e.message());
    }
}
