#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QList>
#include <QtCore/QString>

#include <optional>

class Database;

// One print template of a module: a row of XTReport. Delivered templates
// (IsDefault) are copied by users, never designed, renamed or deleted.
struct PrintTemplate
{
    qint64 ReportNo = 0;
    QString ModuleNo;
    QString ReportName;
    QByteArray Report; // the template's bytes, as in a .frf file
    bool IsDefault = false;
};

// The longest template name XTReport holds.
inline constexpr int TemplateNameLength = 255;

// What a change of a template came to: the guard is in the statement itself,
// so a delivered template stays protected whatever the window showed.
enum class TemplateChange { Done, Delivered, Missing };

// The module's templates in ReportNo order; without their bytes unless asked.
QList<PrintTemplate> moduleTemplates(Database &db, const QString &moduleNo, bool withReport = false);
std::optional<PrintTemplate> findTemplate(Database &db, qint64 reportNo);

// A template of the user's (never a delivered one); returns its ReportNo.
qint64 addTemplate(Database &db, const QString &moduleNo, const QString &name, const QByteArray &report);
TemplateChange storeTemplateDesign(Database &db, qint64 reportNo, const QByteArray &report);
TemplateChange renameTemplate(Database &db, qint64 reportNo, const QString &name);
TemplateChange deleteTemplate(Database &db, qint64 reportNo);
