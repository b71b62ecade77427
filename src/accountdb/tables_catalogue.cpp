#include "accountdb/schema.h"
#include "accountdb/tables.h"

namespace schema {

void addCatalogueTables(Schema &s)
{
    // One SQL text per key. Keys compare without regard to case, as windows
    // and the catalogue files spell them differently.
    s.table(QStringLiteral("XTSqlData"))
        .text(QStringLiteral("DataNo"), 50).notNull()
        .text(QStringLiteral("Name"), 100)
        .text(QStringLiteral("DataType"), 50)
        .memo(QStringLiteral("DataSql"))
        .flag(QStringLiteral("ClientUseFlag"))
        .text(QStringLiteral("ModuleId"), 20)
        .flag(QStringLiteral("StopFlag"))
        .primaryKey({QStringLiteral("DataNo")})
        .uniqueCi({QStringLiteral("DataNo")})
        .index({QStringLiteral("DataType")})
        .index({QStringLiteral("ModuleId")});

    // Grid columns of a SQL text: delivered defaults and the account set's own
    // caption, width and visibility. The client values stay null until filled
    // from the defaults, which is how the column settings tell them apart.
    s.table(QStringLiteral("XTSqlField"))
        .text(QStringLiteral("DataNo"), 50).notNull()
        .integer(QStringLiteral("SerialNo")).notNull()
        .text(QStringLiteral("SqFieldName"), 60).notNull()
        .text(QStringLiteral("SqCFieldName"), 100)
        .integer(QStringLiteral("FieldWidth"))
        .flag(QStringLiteral("ReadFlag"))
        .flag(QStringLiteral("VisibleFlag"))
        .flag(QStringLiteral("FixFlag"))
        .flag(QStringLiteral("KeyFlag"))
        .text(QStringLiteral("CClientName"), 100)
        .integer(QStringLiteral("ClientWidth"))
        .integer(QStringLiteral("ClientVisibleFlag"))
        .primaryKey({QStringLiteral("DataNo"), QStringLiteral("SerialNo")})
        .indexCi({QStringLiteral("DataNo")})
        .references({QStringLiteral("DataNo")}, QStringLiteral("XTSqlData"), {QStringLiteral("DataNo")});

    // Numbering rules, one row per bill type. The counters are nullable: the
    // system reset sets them to null, which counts as 0.
    s.table(QStringLiteral("JBBill"))
        .text(QStringLiteral("BillName"), 50).notNull()
        .text(QStringLiteral("Memo"), 100)
        .text(QStringLiteral("PreNo"), 20)
        .bigint(QStringLiteral("OrderNo"))
        .integer(QStringLiteral("BillLine"))
        .date(QStringLiteral("BillDate"))
        .integer(QStringLiteral("BillCount"))
        .primaryKey({QStringLiteral("BillName")})
        .uniqueCi({QStringLiteral("BillName")});
}

} // namespace schema
