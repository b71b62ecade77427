#pragma once

#include "report/datasource.h"

class DataSet;

namespace report {

// A window's data set as a report source: the rows of its view, in its sort
// order and through its filter, as the grid shows them. The data set must
// outlive the report that reads it.
class DataSetSource final : public DataSource
{
public:
    explicit DataSetSource(const DataSet &dataSet) : m_dataSet(dataSet) {}

    int rowCount() const override;
    QStringList fieldNames() const override;
    QVariant value(int row, int field) const override;
    int fieldIndex(const QString &name) const override;

private:
    const DataSet &m_dataSet;
};

} // namespace report
