#pragma once

#include "report/datasource.h"
#include "report/preparedreport.h"
#include "report/reporttemplate.h"

#include <QtCore/QDateTime>
#include <QtCore/QVariant>

#include <functional>
#include <memory>

namespace report {

class Output;

// A template with what it prints: the caller's data sources, variables and
// functions. A window loads the chosen template, sets its variables and prints:
//
//   report::Report r;
//   r.loadFromBytes(row.value("Report").toByteArray());
//   r.setTitle(reportName);
//   r.setDataSource("Main", header);
//   r.setDataSource("Detail", lines);
//   r.setVariable("操作员", userName);
//   r.print(loginContext.PrintPrivew);
class Report
{
public:
    using Function = std::function<QVariant(const QVariantList &args)>;

    // ChangeToCh (amount in capital numerals) is available from the start.
    Report();
    explicit Report(Template t);

    const Template &templ() const { return m_template; }
    void setTemplate(Template t);
    void loadFromBytes(const QByteArray &blob); // throws TemplateFileError
    void loadFromFile(const QString &path);     // throws TemplateFileError

    // The title of previews, print jobs and PDF files; the template's own by default.
    QString title() const;
    void setTitle(const QString &title);

    // A variable set by the caller holds a value, printed as it is: a name such as
    // O'Neil needs no quoting. It hides a template variable of the same name.
    void setVariable(const QString &name, const QVariant &value);
    void clearVariables();
    // The caller's value, else the template's (an expression is evaluated against
    // the first rows of the data); null when neither defines it.
    QVariant variable(const QString &name) const;
    bool hasVariable(const QString &name) const;
    // Names of the template's variables and the caller's, without repeats.
    QStringList variableNames() const;

    // Case-insensitive; a later registration replaces an earlier one.
    void registerFunction(const QString &name, Function function);

    // The sources the bands name; a null source removes the name.
    void setDataSource(const QString &name, std::shared_ptr<const DataSource> source);
    std::shared_ptr<const DataSource> dataSource(const QString &name) const;
    QStringList dataSourceNames() const;

    // The moment DATE and TIME print; the current time by default.
    void setPrintTime(const QDateTime &time);

    // Evaluates an expression outside any band: the first row of each source,
    // aggregates over all rows. Throws ExpressionError.
    QVariant evaluate(const QString &expression) const;

    // Lays the report out into pages. Throws ReportError naming the object whose
    // expression failed.
    PreparedReport prepare() const;

    // Preview first (the account option PrintPrivew) or print at once, through
    // report::output().
    void print(bool previewFirst) const;
    void exportPdf(const QString &path) const;

private:
    friend class Layout;
    struct Source
    {
        QString name;
        std::shared_ptr<const DataSource> source;
    };

    Template m_template;
    QString m_title;
    QList<std::pair<QString, QVariant>> m_variables;
    QList<std::pair<QString, Function>> m_functions;
    QList<Source> m_sources;
    QDateTime m_printTime;
};

// Where prepared reports go: a preview window or the printer. Tests and other
// front ends replace it to see what would be shown or printed.
class Output
{
public:
    virtual ~Output() = default;
    virtual void preview(const PreparedReport &report) = 0;
    // All pages, one copy, collated, on the current printer.
    virtual void print(const PreparedReport &report) = 0;
};

Output &output();
// Null restores the default (the preview window and the system printer). The
// caller keeps ownership.
void setOutput(Output *output);

} // namespace report
