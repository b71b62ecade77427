/*
 * Builds the two fixed schemas, the register of account sets and the account-set database. Each is
 * built once, on first use, and kept for the life of the program.
 */
#include "accountdb/schema.h"
#include "accountdb/tables.h"

namespace schema {

const Schema &registerSchema()
{
    // A function-local static initialised by a lambda: C++ builds it on the first call, only once
    // even when threads race, and later calls return the same object.
    static const Schema s = [] {
        Schema r(1);
        // AccountNo is a plain integer key that the caller supplies, not an identity. DBName and
        // AccountName are each unique without regard to case.
        r.table(QStringLiteral("AccountInfo"))
            .integer(QStringLiteral("AccountNo")).notNull()
            .text(QStringLiteral("AccountName"), 50).notNull()
            .text(QStringLiteral("DBName"), 63).notNull()
            .text(QStringLiteral("SqlPath"), 255)
            .integer(QStringLiteral("VersionFlag")).notNull().def(QStringLiteral("19"))
            .flag(QStringLiteral("PosFlag"))
            .flag(QStringLiteral("UseOA"))
            .flag(QStringLiteral("HideFlag"))
            .integer(QStringLiteral("StorageCountType")).notNull().def(QStringLiteral("0"))
            .integer(QStringLiteral("GetBillType")).notNull().def(QStringLiteral("1"))
            .integer(QStringLiteral("OrderNoLength")).notNull().def(QStringLiteral("6"))
            .flag(QStringLiteral("MinusStorage"))
            .flag(QStringLiteral("UnderCostSale"))
            .flag(QStringLiteral("PrintPrivew"))
            .flag(QStringLiteral("DayAlarm"))
            .flag(QStringLiteral("BirthAlarm"))
            .integer(QStringLiteral("AlarmBeforeDay")).notNull().def(QStringLiteral("0"))
            .integer(QStringLiteral("SGetPriceType")).notNull().def(QStringLiteral("0"))
            .integer(QStringLiteral("BuyPriceType")).notNull().def(QStringLiteral("0"))
            .decimal(QStringLiteral("CPriceX"), 4).def(QStringLiteral("1"))
            .decimal(QStringLiteral("CPriceY"), 4).def(QStringLiteral("1"))
            .text(QStringLiteral("OrgDptNo"), 4)
            .primaryKey({QStringLiteral("AccountNo")})
            .uniqueCi({QStringLiteral("DBName")})
            .uniqueCi({QStringLiteral("AccountName")});
        return r;
    }();
    return s;
}

const Schema &accountSchema()
{
    static const Schema s = [] {
        Schema a(1);
        addSystemTables(a);
        addCatalogueTables(a);
        addBaseDataTables(a);
        addModuleGroupTable(a);
        addReportTables(a);
        addFrameworkTables(a);
        addStockTables(a);
        // The add calls above may come in any order, since install sorts tables by reference. The
        // view goes last because it is built over the tables already defined.
        addCheckUsedFlagView(a);
        return a;
    }();
    return s;
}

} // namespace schema
