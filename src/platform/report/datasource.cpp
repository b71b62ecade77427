/*
 * Implements the generic case-insensitive field lookup, the in-memory table source and the sorted
 * view over another source.
 */
#include "report/datasource.h"

#include "report/reporterror.h"
#include "report/values.h"

#include <algorithm>
#include <numeric>

namespace report {

int DataSource::fieldIndex(const QString &name) const
{
    const QStringList fields = fieldNames();
    // Linear scan that returns the first case-insensitive match.
    for (int i = 0; i < fields.size(); ++i)
        if (fields[i].compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

TableSource::TableSource(const QStringList &fields) : m_fields(fields) {}

void TableSource::addRow(const QVariantList &values)
{
    m_rows.append(values);
}

QVariant TableSource::value(int row, int field) const
{
    const QVariantList &r = m_rows.at(row);
    // A field beyond the row's stored values reads as null.
    return field >= 0 && field < r.size() ? r[field] : QVariant();
}

SortedSource::SortedSource(std::shared_ptr<const DataSource> base, const QString &sortText)
    : m_base(std::move(base))
{
    struct Key
    {
        int field;
        bool descending;
    };
    QList<Key> keys;
    // Each comma-separated part is "Field", "Field ASC" or "Field DESC". A second word other than
    // these, or more than two words, throws. Blank parts are skipped, so an empty sort text keeps
    // the base order.
    for (const QString &part : sortText.split(u',', Qt::SkipEmptyParts)) {
        QStringList words = part.simplified().split(u' ');
        if (words.isEmpty() || words.first().isEmpty())
            continue;
        bool descending = false;
        if (words.size() == 2 && words[1].compare(u"DESC", Qt::CaseInsensitive) == 0)
            descending = true;
        else if (words.size() > 2 || (words.size() == 2 && words[1].compare(u"ASC", Qt::CaseInsensitive) != 0))
            throw ReportError(QStringLiteral("排序表达式无效：%1").arg(sortText));
        const int field = m_base->fieldIndex(words[0]);
        if (field < 0)
            throw ReportError(QStringLiteral("排序的字段不存在：%1").arg(words[0]));
        keys.append({field, descending});
    }
    // Sorts a list of row indices, not the rows themselves. Fields are resolved once, and
    // stable_sort keeps rows with equal keys in the base order.
    m_order.resize(m_base->rowCount());
    std::iota(m_order.begin(), m_order.end(), 0);
    std::stable_sort(m_order.begin(), m_order.end(), [&](int x, int y) {
        for (const Key &k : keys) {
            const int c = compareValues(m_base->value(x, k.field), m_base->value(y, k.field));
            if (c != 0)
                return k.descending ? c > 0 : c < 0;
        }
        return false;
    });
}

} // namespace report
