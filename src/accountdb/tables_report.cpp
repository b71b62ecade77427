#include "accountdb/schema.h"
#include "accountdb/tables.h"

namespace schema {

void addReportTables(Schema &s)
{
    // The print templates of the modules, in the report engine's own format.
    // IsDefault marks a delivered template: users copy it, they never change it.
    s.table(QStringLiteral("XTReport"))
        .identity(QStringLiteral("ReportNo"))
        .text(QStringLiteral("ModuleNo"), 50).notNull()
        .text(QStringLiteral("ReportName"), 255).notNull()
        .blob(QStringLiteral("Report"))
        .flag(QStringLiteral("IsDefault"))
        .index({QStringLiteral("ModuleNo")});
}

} // namespace schema
