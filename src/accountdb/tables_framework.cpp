#include "accountdb/schema.h"
#include "accountdb/tables.h"

namespace schema {

void addFrameworkTables(Schema &s)
{
    // The condition fields the advanced-query dialog offers per module. The
    // rows are kept by ModuleNo alone: custom reports rename their module and
    // carry their conditions along, so no key of XTModule is referenced.
    s.table(QStringLiteral("XTFCondition"))
        .text(QStringLiteral("FilterID"), 20).notNull()
        .text(QStringLiteral("ModuleNo"), 50).notNull()
        .text(QStringLiteral("FieldsName"), 200).notNull()
        .text(QStringLiteral("CFieldName"), 50)
        .integer(QStringLiteral("DataType")).notNull().def(QStringLiteral("1"))
        .integer(QStringLiteral("TypeValue")).notNull().def(QStringLiteral("1"))
        .flag(QStringLiteral("DemandFlag"))
        .primaryKey({QStringLiteral("FilterID")})
        .indexCi({QStringLiteral("ModuleNo")});

    // Counters drawn inside the saving transaction, so that two workstations
    // never take the same DownLogNo of a table (one row per table and column).
    s.table(QStringLiteral("XTTableCounter"))
        .text(QStringLiteral("TableName"), 63).notNull()
        .text(QStringLiteral("FieldName"), 63).notNull()
        .bigint(QStringLiteral("LastValue")).notNull().def(QStringLiteral("0"))
        .primaryKey({QStringLiteral("TableName"), QStringLiteral("FieldName")});
}

} // namespace schema
