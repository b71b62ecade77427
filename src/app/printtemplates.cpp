/*
 * Reads and changes print templates in XTReport. fromCursor turns a row into a PrintTemplate, and
 * listings skip the Report bytes unless asked. Each change runs through guarded, whose statement
 * only touches rows with IsDefault = 0. When no row changes, refusal checks whether the row still
 * exists, to report Delivered or Missing.
 */
#include "app/printtemplates.h"

#include "platform/database.h"

namespace {

PrintTemplate fromCursor(const SqlCursor &c, bool withReport)
{
    PrintTemplate t;
    // Columns are read by name, so the order in the SELECT does not matter. Report is read only
    // when the caller selected it.
    t.ReportNo = c.value(QStringLiteral("ReportNo")).toLongLong();
    t.ModuleNo = c.value(QStringLiteral("ModuleNo")).toString();
    t.ReportName = c.value(QStringLiteral("ReportName")).toString();
    t.IsDefault = c.value(QStringLiteral("IsDefault")).toInt() != 0;
    if (withReport)
        t.Report = c.value(QStringLiteral("Report")).toByteArray();
    return t;
}

// A guarded change that touched no row: tell a delivered template from a vanished one.
TemplateChange refusal(Database &db, qint64 reportNo)
{
    // Called only after a guarded statement changed nothing. A row that still exists was therefore
    // excluded by the IsDefault = 0 condition, so it counts as delivered.
    return db.exists(QStringLiteral("SELECT 1 FROM XTReport WHERE ReportNo = :no"), {{QStringLiteral("no"), reportNo}})
        ? TemplateChange::Delivered
        : TemplateChange::Missing;
}

TemplateChange guarded(Database &db, const QString &sql, qint64 reportNo, Params params)
{
    // The template number is always bound as :no, which each guarded statement uses in its WHERE.
    params.append({QStringLiteral("no"), reportNo});
    // Example: deleting a user template removes one row and gives Done. The same call on a
    // delivered template removes none, and the follow-up finds the row, giving Delivered.
    return db.exec(sql, params) > 0 ? TemplateChange::Done : refusal(db, reportNo);
}

} // namespace

QList<PrintTemplate> moduleTemplates(Database &db, const QString &moduleNo, bool withReport)
{
    const QString columns = withReport ? QStringLiteral("ReportNo, ModuleNo, ReportName, IsDefault, Report")
                                       : QStringLiteral("ReportNo, ModuleNo, ReportName, IsDefault");
    // The column list is inserted through arg, and the module number is bound as :module.
    SqlCursor c = db.query(QStringLiteral("SELECT %1 FROM XTReport WHERE ModuleNo = :module ORDER BY ReportNo").arg(columns),
                           {{QStringLiteral("module"), moduleNo}});
    QList<PrintTemplate> out;
    while (c.next())
        out.append(fromCursor(c, withReport));
    return out;
}

std::optional<PrintTemplate> findTemplate(Database &db, qint64 reportNo)
{
    SqlCursor c = db.query(QStringLiteral("SELECT ReportNo, ModuleNo, ReportName, IsDefault, Report FROM XTReport "
                                          "WHERE ReportNo = :no"),
                           {{QStringLiteral("no"), reportNo}});
    if (!c.next())
        return std::nullopt;
    return fromCursor(c, true);
}

qint64 addTemplate(Database &db, const QString &moduleNo, const QString &name, const QByteArray &report)
{
    // New templates are always stored with IsDefault 0, and RETURNING hands back the generated
    // ReportNo in the same statement.
    return db.scalar(QStringLiteral("INSERT INTO XTReport (ModuleNo, ReportName, Report, IsDefault) "
                                    "VALUES (:module, :name, :report, 0) RETURNING ReportNo"),
                     {{QStringLiteral("module"), moduleNo}, {QStringLiteral("name"), name}, {QStringLiteral("report"), report}})
        .toLongLong();
}

TemplateChange storeTemplateDesign(Database &db, qint64 reportNo, const QByteArray &report)
{
    return guarded(db, QStringLiteral("UPDATE XTReport SET Report = :report WHERE ReportNo = :no AND IsDefault = 0"),
                   reportNo, {{QStringLiteral("report"), report}});
}

TemplateChange renameTemplate(Database &db, qint64 reportNo, const QString &name)
{
    return guarded(db, QStringLiteral("UPDATE XTReport SET ReportName = :name WHERE ReportNo = :no AND IsDefault = 0"),
                   reportNo, {{QStringLiteral("name"), name}});
}

TemplateChange deleteTemplate(Database &db, qint64 reportNo)
{
    return guarded(db, QStringLiteral("DELETE FROM XTReport WHERE ReportNo = :no AND IsDefault = 0"), reportNo, {});
}
