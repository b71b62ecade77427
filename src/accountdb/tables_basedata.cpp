#include "accountdb/schema.h"
#include "accountdb/tables.h"

namespace schema {

void addBaseDataTables(Schema &s)
{
    // The firm the account set belongs to, one row. OrganCode is the
    // four-digit organisation code that prefixes keys and serial numbers.
    s.table(QStringLiteral("JBOrgan"))
        .text(QStringLiteral("OrganNO"), 20).notNull()
        .text(QStringLiteral("OrganCode"), 4)
        .text(QStringLiteral("OrganName"), 100)
        .text(QStringLiteral("Telephone"), 50)
        .text(QStringLiteral("Fax"), 50)
        .text(QStringLiteral("LegMan"), 50)
        .text(QStringLiteral("Address"), 200)
        .text(QStringLiteral("Email"), 100)
        .text(QStringLiteral("Url"), 100)
        .memo(QStringLiteral("Memo"))
        .primaryKey({QStringLiteral("OrganNO")});
}

} // namespace schema
