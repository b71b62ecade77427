#pragma once

#include "accountdb/cataloguefiles.h"
#include "report/report.h"

namespace testsupport {

// Takes the place of the preview window and the printer, and keeps what reached them.
class RecordingOutput final : public report::Output
{
public:
    RecordingOutput() { report::setOutput(this); }
    ~RecordingOutput() override { report::setOutput(nullptr); }
    void preview(const report::PreparedReport &r) override { previewed.append(r); }
    void print(const report::PreparedReport &r) override { printed.append(r); }

    QList<report::PreparedReport> previewed;
    QList<report::PreparedReport> printed;
};

// A delivered template as every account set carries it, by its name in the
// catalogue ("采购订单"); empty when there is none.
inline QByteArray deliveredTemplate(const QString &reportName)
{
    for (const accountdb::CatalogueRow &row : accountdb::readCatalogue())
        if (row.table == QLatin1String("XTReport") && row.value(QStringLiteral("ReportName")).toString() == reportName)
            return row.value(QStringLiteral("Report")).toByteArray();
    return {};
}

} // namespace testsupport
