/*
 * Holds a template together with the caller's variables, functions and data sources. Evaluation,
 * variable lookup and preparation each build a fresh Layout over the current state, so nothing
 * carries over from one run to the next. Names of variables, functions and sources are matched
 * without regard to case and kept in the order they were first added. The constructor registers
 * ChangeToCh before the caller can register anything, so a caller registration under that name
 * replaces it. print and exportPdf prepare the report and send it to the installed Output or to a
 * PDF file.
 */
#include "report/report.h"

#include "report/layout.h"
#include "report/preview.h"
#include "report/render.h"
#include "report/values.h"

#include "platform/chinesenumerals.h"
#include "platform/decimal.h"

namespace report {

namespace {

bool sameName(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// On a match, the value is replaced in place, keeping the first spelling and position. Setting
// "Total" to 1 and then "TOTAL" to 2 leaves one entry, "Total" = 2.
template<typename T>
void setNamed(QList<std::pair<QString, T>> &list, const QString &name, T value)
{
    for (auto &entry : list)
        if (sameName(entry.first, name)) {
            entry.second = std::move(value);
            return;
        }
    list.append({name, std::move(value)});
}

// Null means defaultOutput is used.
Output *g_output = nullptr;

} // namespace

Report::Report()
{
    registerDecimalMetaType();
    registerFunction(QStringLiteral("ChangeToCh"), [](const QVariantList &args) -> QVariant {
        // Exactly one argument is accepted. A null argument converts as a zero Decimal, and a
        // non-null value that is not a number throws with its text.
        if (args.size() != 1)
            throw ExpressionError(QStringLiteral("函数 ChangeToCh 的参数个数不对"));
        const auto amount = numberOf(args[0], true);
        if (!args[0].isNull() && !amount)
            throw ExpressionError(QStringLiteral("无法把“%1”作为数字").arg(valueText(args[0])));
        return MoneyToChinese(amount.value_or(Decimal()));
    });
}

// Delegates so that type registration and ChangeToCh happen here too.
Report::Report(Template t) : Report()
{
    m_template = std::move(t);
}

void Report::setTemplate(Template t)
{
    m_template = std::move(t);
}

void Report::loadFromBytes(const QByteArray &blob)
{
    m_template = Template::fromBytes(blob);
}

void Report::loadFromFile(const QString &path)
{
    m_template = Template::load(path);
}

QString Report::title() const
{
    return m_title.isEmpty() ? m_template.title : m_title;
}

void Report::setTitle(const QString &title)
{
    m_title = title;
}

void Report::setVariable(const QString &name, const QVariant &value)
{
    setNamed(m_variables, name, value);
}

void Report::clearVariables()
{
    m_variables.clear();
}

QVariant Report::variable(const QString &name) const
{
    return Layout(*this).variable(name);
}

bool Report::hasVariable(const QString &name) const
{
    // A template variable counts as well as a caller's. Case is ignored in the caller's list.
    if (m_template.variable(name))
        return true;
    for (const auto &entry : m_variables)
        if (sameName(entry.first, name))
            return true;
    return false;
}

QStringList Report::variableNames() const
{
    QStringList names;
    // Template names come first, then caller names not already present. A name differing only in
    // case keeps its first spelling.
    auto add = [&](const QString &n) {
        for (const QString &have : names)
            if (sameName(have, n))
                return;
        names.append(n);
    };
    for (const Variable &v : m_template.variables)
        add(v.name);
    for (const auto &entry : m_variables)
        add(entry.first);
    return names;
}

void Report::registerFunction(const QString &name, Function function)
{
    setNamed(m_functions, name, std::move(function));
}

void Report::setDataSource(const QString &name, std::shared_ptr<const DataSource> source)
{
    // An existing name keeps its position and spelling. A null source removes it, and a null
    // source for an unknown name does nothing.
    for (qsizetype i = 0; i < m_sources.size(); ++i)
        if (sameName(m_sources[i].name, name)) {
            if (source)
                m_sources[i].source = std::move(source);
            else
                m_sources.removeAt(i);
            return;
        }
    if (source)
        m_sources.append({name, std::move(source)});
}

std::shared_ptr<const DataSource> Report::dataSource(const QString &name) const
{
    for (const Source &s : m_sources)
        if (sameName(s.name, name))
            return s.source;
    return nullptr;
}

QStringList Report::dataSourceNames() const
{
    QStringList names;
    for (const Source &s : m_sources)
        names.append(s.name);
    return names;
}

void Report::setPrintTime(const QDateTime &time)
{
    m_printTime = time;
}

QVariant Report::evaluate(const QString &expression) const
{
    return Layout(*this).evaluate(expression);
}

PreparedReport Report::prepare() const
{
    // Each call lays the whole report out again from the current sources and variables.
    return Layout(*this).run();
}

void Report::print(bool previewFirst) const
{
    // The report is prepared once, before it reaches the output, so a preparation error is thrown
    // before any window or printer is touched.
    const PreparedReport prepared = prepare();
    if (previewFirst)
        output().preview(prepared);
    else
        output().print(prepared);
}

void Report::exportPdf(const QString &path) const
{
    writePdf(prepare(), path);
}

Output &output()
{
    return g_output ? *g_output : *defaultOutput();
}

void setOutput(Output *o)
{
    // Only the pointer is stored, so the object must outlive its use or be reset to null.
    g_output = o;
}

} // namespace report
