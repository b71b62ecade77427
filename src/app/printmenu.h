#pragma once

#include <QtCore/QString>

class Database;
class QMenu;
class TfrmRoot;

namespace report {
class Report;
}

// Rebuilds a print menu from the module's templates: one item per template,
// named "Pm" + ReportNo and captioned with its ReportName, in ReportNo order;
// then a separator and the item "Designer", "报表设计器", which opens the
// template manager.
void LoadPrintMenu(Database &db, const QString &ModuleNo, QMenu *Menu);
void LoadPrintMenu(const QString &ModuleNo, QMenu *Menu); // on the shared connection

// The template number of a print-menu item, 0 for "Designer" and others.
qint64 printMenuReportNo(const QString &itemName);

// A template may print a source's rows in an order of its own: when it defines
// the variable "StortStr" with a non-empty value (a sort text such as
// "GoodsCode ASC,Price DESC"), the source prints in that order; the window's
// rows are left as they are. Throws report::ReportError for an unknown column.
void SortByTemplate(report::Report &r, const QString &sourceName);

// Prints with one template for a window: its data (frDBDataSet1) and report
// variables (SetReportVars), titled with the template's name, previewed first
// when the account option PrintPrivew is set, else printed at once. A
// template that cannot print is told, and one that is gone too.
void PrintWithTemplate(TfrmRoot &window, qint64 reportNo);
