#include "accountdb/schema.h"
#include "accountdb/tables.h"

namespace schema {

void addStockTables(Schema &s)
{
    // Stock by batch: one row per warehouse, goods, batch, in-date and shelf
    // life. A line without a batch posts to "无" of 1999-01-01.
    s.table(QStringLiteral("CKCurrStoreDetail"))
        .text(QStringLiteral("StoreNo"), 20).notNull()
        .text(QStringLiteral("GoodsNo"), 20).notNull()
        .text(QStringLiteral("LotNo"), 50).notNull().def(QStringLiteral("'无'"))
        .date(QStringLiteral("InDate")).notNull().def(QStringLiteral("'1999-01-01'"))
        .integer(QStringLiteral("ValiDay")).notNull().def(QStringLiteral("0"))
        .decimal(QStringLiteral("Quantity"), 4)
        .decimal(QStringLiteral("CostPrice"), 4)
        .primaryKey({QStringLiteral("StoreNo"), QStringLiteral("GoodsNo"), QStringLiteral("LotNo"),
                     QStringLiteral("InDate"), QStringLiteral("ValiDay")})
        .indexCi({QStringLiteral("LotNo")})
        .references({QStringLiteral("StoreNo")}, QStringLiteral("JBStore"), {QStringLiteral("StoreNo")})
        .references({QStringLiteral("GoodsNo")}, QStringLiteral("JBGoods"), {QStringLiteral("GoodsNo")});
}

} // namespace schema
