/*
 * Forwards every DataSource query to the wrapped data set.
 */
#include "report/datasetsource.h"

#include "platform/dataset.h"

namespace report {

int DataSetSource::rowCount() const
{
    // An inactive data set reports no rows.
    return m_dataSet.isActive() ? m_dataSet.recordCount() : 0;
}

QStringList DataSetSource::fieldNames() const
{
    return m_dataSet.fieldNames();
}

QVariant DataSetSource::value(int row, int field) const
{
    return m_dataSet.value(row, field);
}

int DataSetSource::fieldIndex(const QString &name) const
{
    return m_dataSet.fieldIndex(name);
}

} // namespace report
