#pragma once

#include "platform/dataset.h"

#include <QtCore/QStringList>
#include <QtCore/QVariant>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

// A data set built in memory, its rows accepted as if read from a database.
inline std::unique_ptr<DataSet> makeDataSet(const std::vector<std::pair<QString, FieldKind>> &fields,
                                            const std::vector<QVariantList> &rows)
{
    auto ds = std::make_unique<DataSet>();
    for (const auto &[name, kind] : fields)
        ds->addField(name, kind);
    ds->createDataSet();
    for (const QVariantList &row : rows) {
        ds->append();
        for (qsizetype i = 0; i < row.size(); ++i)
            ds->field(int(i)).setValue(row[i]);
        ds->post();
    }
    ds->acceptChanges();
    ds->first();
    return ds;
}

// One field's values in view order, nulls as "null".
inline QStringList columnOf(const DataSet &ds, const QString &field)
{
    QStringList out;
    const int f = ds.fieldIndex(field);
    for (int i = 0; i < ds.recordCount(); ++i) {
        const QVariant v = ds.value(i, f);
        out << (v.isNull() ? QStringLiteral("null") : ds.field(f).displayText(v));
    }
    return out;
}

// The message of the DataSetError the action throws.
inline QString messageOf(const std::function<void()> &action)
{
    try {
        action();
    } catch (const DataSetError &e) {
        return e.message();
    }
    return QStringLiteral("(no error)");
}
