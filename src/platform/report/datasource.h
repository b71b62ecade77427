#pragma once

#include <QtCore/QList>
#include <QtCore/QStringList>
#include <QtCore/QVariant>

#include <memory>

namespace report {

// The rows a report reads. Values come as the data layer gives them: Decimal for
// exact numbers, qint64 for integers, QString for text and ISO dates, null QVariant.
class DataSource
{
public:
    virtual ~DataSource() = default;
    virtual int rowCount() const = 0;
    virtual QStringList fieldNames() const = 0;
    virtual QVariant value(int row, int field) const = 0;
    // Case-insensitive, -1 when the source has no such field.
    virtual int fieldIndex(const QString &name) const;
};

// Rows held in memory: for callers that build a print set themselves and for tests.
class TableSource final : public DataSource
{
public:
    explicit TableSource(const QStringList &fields);
    void addRow(const QVariantList &values); // in field order; missing values are null

    int rowCount() const override { return int(m_rows.size()); }
    QStringList fieldNames() const override { return m_fields; }
    QVariant value(int row, int field) const override;

private:
    QStringList m_fields;
    QList<QVariantList> m_rows;
};

// Another source's rows in the order of a sort text such as "GoodsCode ASC,Price DESC"
// (the form of a data set's Sort and of the template variable "StortStr"). The
// underlying rows are not touched, so the window's own order stays as it was.
// An unknown column throws ReportError.
class SortedSource final : public DataSource
{
public:
    SortedSource(std::shared_ptr<const DataSource> base, const QString &sortText);

    int rowCount() const override { return int(m_order.size()); }
    QStringList fieldNames() const override { return m_base->fieldNames(); }
    QVariant value(int row, int field) const override { return m_base->value(m_order[row], field); }
    int fieldIndex(const QString &name) const override { return m_base->fieldIndex(name); }

private:
    std::shared_ptr<const DataSource> m_base;
    QList<int> m_order;
};

} // namespace report
