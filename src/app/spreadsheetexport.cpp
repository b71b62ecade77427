/*
 * Writes a data set row by row to an XLS file through XlsStreamWriter. A grid is allowed to export
 * itself only after a check that it has data.
 */
#include "app/spreadsheetexport.h"

#include "platform/datagrid.h"
#include "platform/dataset.h"
#include "platform/datasetvalue.h"
#include "platform/services.h"
#include "platform/xlswriter.h"

#include <QtCore/QFile>

#include <stdexcept>

void ExportDataSetToXls(const QString &fileName, bool withTitle, DataSet &dataSet)
{
    QFile file(fileName);
    // An existing file is deleted first. A failed delete or open throws std::runtime_error
    // carrying the file name and Qt's error text.
    if ((file.exists() && !file.remove()) || !file.open(QIODevice::WriteOnly))
        throw std::runtime_error(
            QString(QStringLiteral("无法写入文件 ") + fileName + QStringLiteral("：") + file.errorString()).toStdString());
    XlsStreamWriter w(file, dataSet.fieldCount());
    w.writeBof();
    if (withTitle)
        for (int f = 0; f < dataSet.fieldCount(); ++f)
            w.XlsWriteLabel(dataSet.field(f).displayLabel());
    for (int r = 0; r < dataSet.recordCount(); ++r) {
        for (int f = 0; f < dataSet.fieldCount(); ++f) {
            const QVariant v = dataSet.value(r, f);
            // Integer and Decimal fields are written as numbers, decimals by way of double. Every
            // other kind is written as text.
            switch (dataSet.field(f).kind()) {
            case FieldKind::Integer:
                w.XlsWriteInteger(datasetvalue::toInteger(v));
                break;
            case FieldKind::Decimal:
                w.XlsWriteNumber(datasetvalue::toDecimal(v).toDouble());
                break;
            default:
                w.XlsWriteLabel(datasetvalue::toText(v));
            }
        }
    }
    w.writeEof();
}

bool ExportGridToXls(DataGrid &grid, const QString &fileName)
{
    const DataSet *ds = grid.dataSet();
    if (!ds || !ds->isActive() || ds->isEmpty()) {
        ShowHint(QStringLiteral("没有可导出的数据"));
        return false;
    }
    try {
        grid.exportToXls(fileName);
        return true;
    } catch (const std::exception &) {
        return false;
    }
}
