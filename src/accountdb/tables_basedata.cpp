/*
 * Defines the firm, staff, partner, goods, money, production and retail tables of an account-set
 * database. Three helpers give the shapes that recur: categoryTable for trees, masterTable for
 * keyed master rows with a unique code and a searchable name, and contactColumns for the contact
 * and balance columns partners share. Each helper returns the builder, so the caller keeps
 * chaining columns onto the same table. The add functions only append definitions. Foreign keys
 * may name tables defined later in the file, because Schema::ordered() decides the order of
 * creation at install. addBaseDataTables is the only function visible outside this file.
 */
#include "accountdb/schema.h"
#include "accountdb/tables.h"

namespace schema {

namespace {

// A category tree: the key is the organisation code and a four-digit counter,
// ParentNo "0" at the top, AutoCode the keys from the top down. Codes are
// unique, letter case aside, on adding and on renaming alike.
TableBuilder categoryTable(Schema &s, const QString &table, const QString &no, const QString &code,
                           const QString &name)
{
    // Unlike in masterTable, the code column may be NULL here. ParentNo carries no foreign key, so
    // the top marker '0' needs no row of its own.
    TableBuilder t = s.table(table);
    t.text(no, 20).notNull()
        .text(code, 20)
        .text(name, 50)
        .text(QStringLiteral("ParentNo"), 20).notNull().def(QStringLiteral("'0'"))
        .text(QStringLiteral("AutoCode"), 100)
        .primaryKey({no})
        .uniqueCi({code})
        .index({QStringLiteral("AutoCode")});
    // Returned by value: the copy holds the same Schema and table position, so columns the caller
    // adds afterwards, as JBAccountObj does, go onto this table.
    return t;
}

// A master table's own three columns: the key (organisation code and a
// six-digit counter), the code users type or are proposed, and the name.
TableBuilder masterTable(Schema &s, const QString &table, const QString &no, const QString &code,
                         const QString &name, int codeLength = 20, int nameLength = 50)
{
    // Code and name are both required, and both are indexed over lower(), so lookups by either
    // ignore case. For JBEmployee this gives UX_JBEmployee_EmployeeCode_CI and
    // IX_JBEmployee_EmployeeName_CI. The lengths default to 20 and 50; QTShop shortens its code to
    // 8.
    TableBuilder t = s.table(table);
    t.text(no, 20).notNull()
        .text(code, codeLength).notNull()
        .text(name, nameLength).notNull()
        .primaryKey({no})
        .uniqueCi({code})
        .indexCi({name});
    return t;
}

// Telephone, fax, contact and addresses, as clients and suppliers keep them.
TableBuilder &contactColumns(TableBuilder &t)
{
    // Appends these columns, in this order, after whatever the caller defined, and hands back the
    // same builder. The three amounts are decimals of scale 2 and precision 18. PriceLevel and
    // AccounType are required integers defaulting to 0.
    return t.text(QStringLiteral("TelePhone"), 50)
        .text(QStringLiteral("Fax"), 50)
        .text(QStringLiteral("LinkMan"), 50)
        .text(QStringLiteral("MobilePhone"), 50)
        .text(QStringLiteral("PostNo"), 20)
        .text(QStringLiteral("Email"), 100)
        .text(QStringLiteral("Address"), 200)
        .text(QStringLiteral("SendAddress"), 200)
        .text(QStringLiteral("Url"), 100)
        .memo(QStringLiteral("Memo"))
        .flag(QStringLiteral("StopFlag"))
        .integer(QStringLiteral("PriceLevel")).notNull().def(QStringLiteral("0"))
        .integer(QStringLiteral("AccounType")).notNull().def(QStringLiteral("0"))
        .text(QStringLiteral("BankNo"), 50)
        .text(QStringLiteral("BankAccount"), 50)
        .decimal(QStringLiteral("PreAmount"), 2)
        .decimal(QStringLiteral("AdvanceAmount"), 2)
        .decimal(QStringLiteral("SplusAmount"), 2);
}

// JBOrgan has only its primary key, with no unique index or foreign key, and nothing in the schema
// limits it to one row.
void addFirm(Schema &s)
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

void addStaff(Schema &s)
{
    // Departments form a category tree. JBEmployee's DepartmentNo refers to it and gets
    // IX_JBEmployee_DepartmentNo from references().
    categoryTable(s, QStringLiteral("JBDepartMent"), QStringLiteral("DepartmentNo"), QStringLiteral("DepartmentCode"),
                  QStringLiteral("DepartmentName"));

    // A shop assistant (QTEmployeeFlag) names his shop and counter. Those two
    // carry no foreign key: a shop names its warehouse and a warehouse its
    // keeper, so they would close a cycle that no table could be created in.
    masterTable(s, QStringLiteral("JBEmployee"), QStringLiteral("EmployeeNo"), QStringLiteral("EmployeeCode"),
                QStringLiteral("EmployeeName"))
        .text(QStringLiteral("DepartmentNo"), 20)
        .text(QStringLiteral("Sex"), 4)
        .text(QStringLiteral("Diploma"), 10)
        .integer(QStringLiteral("Age"))
        .date(QStringLiteral("BirthDay"))
        .date(QStringLiteral("JoinDate"))
        .text(QStringLiteral("Telephoe"), 50)
        .text(QStringLiteral("Fax"), 50)
        .text(QStringLiteral("MobilePhone"), 50)
        .text(QStringLiteral("Email"), 100)
        .text(QStringLiteral("IdCard"), 20)
        .text(QStringLiteral("Duty"), 50)
        .decimal(QStringLiteral("Wage"), 2)
        .memo(QStringLiteral("Memo"))
        .decimal(QStringLiteral("TSRate"), 2)
        .flag(QStringLiteral("CountermanFlag"))
        .flag(QStringLiteral("IsKq"))
        .flag(QStringLiteral("StopFlag"))
        .flag(QStringLiteral("QTEmployeeFlag"))
        .text(QStringLiteral("ShopNo"), 20)
        .text(QStringLiteral("ShopTemNo"), 20)
        .references({QStringLiteral("DepartmentNo")}, QStringLiteral("JBDepartMent"), {QStringLiteral("DepartmentNo")});

    // JBStore refers to JBEmployee through its keeper's EmployeeNo, and QTShop refers to JBStore.
    // This is the chain whose closing the comment on JBEmployee avoids.
    masterTable(s, QStringLiteral("JBStore"), QStringLiteral("StoreNo"), QStringLiteral("StoreCode"),
                QStringLiteral("StoreName"))
        .text(QStringLiteral("Place"), 100)
        .text(QStringLiteral("LAndHeight"), 50)
        .text(QStringLiteral("EmployeeNo"), 20)
        .flag(QStringLiteral("MrpFlag"))
        .flag(QStringLiteral("StopFlag"))
        .memo(QStringLiteral("Memo"))
        .references({QStringLiteral("EmployeeNo")}, QStringLiteral("JBEmployee"), {QStringLiteral("EmployeeNo")});
}

void addPartners(Schema &s)
{
    // Client and supplier types are separate trees, referenced by JBClient.TypeNo and
    // JBSupplier.SupplierTypeNo.
    categoryTable(s, QStringLiteral("JBClientType"), QStringLiteral("TypeNo"), QStringLiteral("TypeCode"),
                  QStringLiteral("TypeName"));
    categoryTable(s, QStringLiteral("JBSupplierType"), QStringLiteral("SupplierTypeNo"), QStringLiteral("SupplierTypeCode"),
                  QStringLiteral("SupplierTypeName"));

    // ClientLevelNo and the customer-relations codes name rows of tables that
    // the client levels and the customer-relations windows bring.
    TableBuilder client = s.table(QStringLiteral("JBClient"));
    // The partner's own key, code and name columns come first so that contactColumns appends after
    // them. The key, unique code and name index are declared later, which does not change the
    // column order.
    client.text(QStringLiteral("ClientNo"), 20).notNull()
        .text(QStringLiteral("ClientCode"), 20).notNull()
        .text(QStringLiteral("ClientName"), 100).notNull()
        .text(QStringLiteral("TypeNo"), 20)
        .text(QStringLiteral("EmployeeNo"), 20)
        .text(QStringLiteral("ClientLevelNo"), 20);
    // Both references add indexes, on TypeNo and on EmployeeNo. ClientLevelNo and the
    // customer-relations codes stay plain text columns without foreign keys.
    contactColumns(client)
        .text(QStringLiteral("LegMan"), 50)
        .flag(QStringLiteral("NewFlag"))
        .integer(QStringLiteral("SDayMax"))
        .decimal(QStringLiteral("SAmountMax"), 2)
        .integer(QStringLiteral("SaleCount"))
        .decimal(QStringLiteral("SaleAmount"), 2)
        .decimal(QStringLiteral("NeedRecive"), 2)
        .dateTime(QStringLiteral("InDate"))
        .memo(QStringLiteral("OperatorRight"))
        .text(QStringLiteral("KHSoureceNo"), 20)
        .text(QStringLiteral("KHStatusNo"), 20)
        .text(QStringLiteral("CreditNo"), 20)
        .text(QStringLiteral("ClientKindNo"), 20)
        .text(QStringLiteral("IndustryNo"), 20)
        .memo(QStringLiteral("Demand"))
        .primaryKey({QStringLiteral("ClientNo")})
        .uniqueCi({QStringLiteral("ClientCode")})
        .indexCi({QStringLiteral("ClientName")})
        .references({QStringLiteral("TypeNo")}, QStringLiteral("JBClientType"), {QStringLiteral("TypeNo")})
        .references({QStringLiteral("EmployeeNo")}, QStringLiteral("JBEmployee"), {QStringLiteral("EmployeeNo")});

    // Built like JBClient: its own leading columns, then contactColumns, then buying totals in
    // place of selling ones.
    TableBuilder supplier = s.table(QStringLiteral("JBSupplier"));
    supplier.text(QStringLiteral("SupplierNo"), 20).notNull()
        .text(QStringLiteral("SupplierCode"), 20).notNull()
        .text(QStringLiteral("SupplierName"), 100).notNull()
        .text(QStringLiteral("SupplierTypeNo"), 20)
        .text(QStringLiteral("EmployeeNo"), 20);
    // SupplierTypeNo and EmployeeNo each get an index from references(), since no other index
    // starts with them.
    contactColumns(supplier)
        .integer(QStringLiteral("PDayMax"))
        .decimal(QStringLiteral("PAmountMax"), 2)
        .integer(QStringLiteral("BuyCount"))
        .decimal(QStringLiteral("BuyAmount"), 2)
        .decimal(QStringLiteral("NeedPay"), 2)
        .primaryKey({QStringLiteral("SupplierNo")})
        .uniqueCi({QStringLiteral("SupplierCode")})
        .indexCi({QStringLiteral("SupplierName")})
        .references({QStringLiteral("SupplierTypeNo")}, QStringLiteral("JBSupplierType"), {QStringLiteral("SupplierTypeNo")})
        .references({QStringLiteral("EmployeeNo")}, QStringLiteral("JBEmployee"), {QStringLiteral("EmployeeNo")});
}

// Goods types form a category tree referenced by JBGoods.GoodsTypeNo.
void addGoods(Schema &s)
{
    categoryTable(s, QStringLiteral("JBGoodsType"), QStringLiteral("GoodsTypeNo"), QStringLiteral("GoodsTypeCode"),
                  QStringLiteral("GoodsTypeName"));

    // Quantities count in the base unit; BrandNo names a row of the brands.
    TableBuilder t = s.table(QStringLiteral("JBGoods"));
    // JBGoods is built over several statements on the one builder t, because loops add the
    // repeated price, flag and inspection columns between the chained runs.
    t.text(QStringLiteral("GoodsNo"), 20).notNull()
        .text(QStringLiteral("GoodsCode"), 30).notNull()
        .text(QStringLiteral("GoodsName"), 100).notNull()
        .text(QStringLiteral("GoodsTypeNo"), 20)
        .text(QStringLiteral("BrandNo"), 20)
        .text(QStringLiteral("BarCode"), 50)
        .text(QStringLiteral("Model"), 100)
        .text(QStringLiteral("ProduceArea"), 50)
        .text(QStringLiteral("ProduceName"), 100)
        .text(QStringLiteral("Clolor"), 20)
        .text(QStringLiteral("Weight"), 20)
        .memo(QStringLiteral("Memo"))
        .text(QStringLiteral("BaseUnit"), 10)
        .text(QStringLiteral("SmallUnit"), 10)
        .decimal(QStringLiteral("SmallUnitQty"), 4)
        .text(QStringLiteral("BigUnit"), 10)
        .decimal(QStringLiteral("BigUnitQty"), 4);
    // Twenty-one price columns, each a decimal of scale 4 and precision 18. On SQLite each is also
    // rounded by the table's insert and update triggers.
    for (const char *price : {"BRefPrice", "SRefPrice", "MaxBPrice", "MinSPrice", "BPriceLevel1", "BPriceLevel2",
                              "BPriceLevel3", "BPriceLevel4", "SPriceLevel1", "SPriceLevel2", "SPriceLevel3",
                              "SPriceLevel4", "CostPrice", "MemberPrice", "SUBRefPrice", "SUSRefPrice", "SUMemberPrice",
                              "BUBRefPrice", "BUSRefPrice", "BMemberPrice", "LastBuyPrice"})
        t.decimal(QString::fromLatin1(price), 4);
    t.date(QStringLiteral("LastBuyDate"));
    // Nine flags, each required and defaulting to 0.
    for (const char *flag : {"StopFlag", "NewFlag", "StoreFlag", "DiscountFlag", "CombineFlag", "IsLotLotNo", "IsBuy",
                             "IsSelfWork", "IsOutWork"})
        t.flag(QString::fromLatin1(flag));
    t.decimal(QStringLiteral("MaxStorage"), 4)
        .decimal(QStringLiteral("MinStorage"), 4)
        .integer(QStringLiteral("ValiDay"))
        .integer(QStringLiteral("SCLateDate"))
        .integer(QStringLiteral("CGLateDate"))
        .integer(QStringLiteral("WWLateDate"));
    // Inspection per area: 0 免检, 1 全检, 2 抽检, with the rates of sampling.
    for (const char *area : {"CG", "XS", "SC", "WW", "KC"}) {
        const QString a = QString::fromLatin1(area);
        // For area "CG" this adds CGQtyCheck, CGYSRate and CGJSRate. The five areas give fifteen
        // columns, and each QtyCheck is required and defaults to 0.
        t.integer(a + QStringLiteral("QtyCheck")).notNull().def(QStringLiteral("0"))
            .decimal(a + QStringLiteral("YSRate"), 2)
            .decimal(a + QStringLiteral("JSRate"), 2);
    }
    // BrandNo refers to JBBrand, which is defined further down. This works because the reference
    // is resolved only when the schema is ordered for install. BarCode gets a plain case-sensitive
    // index, and the two references add indexes on GoodsTypeNo and BrandNo.
    t.date(QStringLiteral("SBeginDate"))
        .date(QStringLiteral("SEndDate"))
        .decimal(QStringLiteral("SalesQty"), 4)
        .decimal(QStringLiteral("FinishSaleQty"), 4)
        .decimal(QStringLiteral("SalesPrice"), 4)
        .integer(QStringLiteral("SalesType"))
        .blob(QStringLiteral("Picture"))
        .integer(QStringLiteral("DownLogNo"))
        .primaryKey({QStringLiteral("GoodsNo")})
        .uniqueCi({QStringLiteral("GoodsCode")})
        .indexCi({QStringLiteral("GoodsName")})
        .index({QStringLiteral("BarCode")})
        .references({QStringLiteral("GoodsTypeNo")}, QStringLiteral("JBGoodsType"), {QStringLiteral("GoodsTypeNo")})
        .references({QStringLiteral("BrandNo")}, QStringLiteral("JBBrand"), {QStringLiteral("BrandNo")});

    // Brand codes are typed, never proposed.
    masterTable(s, QStringLiteral("JBBrand"), QStringLiteral("BrandNo"), QStringLiteral("BrandCode"),
                QStringLiteral("BrandName"))
        .text(QStringLiteral("ProduceArea"), 50)
        .text(QStringLiteral("ProducerName"), 100)
        .text(QStringLiteral("LegName"), 50)
        .text(QStringLiteral("Telephone"), 50)
        .text(QStringLiteral("Fax"), 50)
        .text(QStringLiteral("Email"), 100)
        .text(QStringLiteral("Url"), 100)
        .memo(QStringLiteral("Memo"))
        .flag(QStringLiteral("StopFlag"));
}

// Two trees and two master tables. JBExpense refers to JBExpenseType and JBAccountDetail refers to
// JBAccountObj, both by TypeNo, the name each category table here gives its key.
void addMoney(Schema &s)
{
    categoryTable(s, QStringLiteral("JBExpenseType"), QStringLiteral("TypeNo"), QStringLiteral("TypeCode"),
                  QStringLiteral("TypeName"));
    // CostType: 0 none, 1 间接材料费, 2 间接人工费, 3 制造费用.
    masterTable(s, QStringLiteral("JBExpense"), QStringLiteral("ExpenseNo"), QStringLiteral("ExpenseCode"),
                QStringLiteral("ExpenseName"))
        .text(QStringLiteral("TypeNo"), 20)
        .integer(QStringLiteral("CostType")).notNull().def(QStringLiteral("0"))
        .memo(QStringLiteral("Memo"))
        .references({QStringLiteral("TypeNo")}, QStringLiteral("JBExpenseType"), {QStringLiteral("TypeNo")});

    // Accounting subjects; SysFlag 1 marks the system's own.
    categoryTable(s, QStringLiteral("JBAccountObj"), QStringLiteral("TypeNo"), QStringLiteral("TypeCode"),
                  QStringLiteral("TypeName"))
        .memo(QStringLiteral("Memo"))
        .flag(QStringLiteral("SysFlag"));
    // Cash and bank accounts: Amount is the current balance, moved by postings.
    masterTable(s, QStringLiteral("JBAccountDetail"), QStringLiteral("AccSubjectNo"), QStringLiteral("AccSubjectCode"),
                QStringLiteral("AccSubjectName"))
        .text(QStringLiteral("BankNo"), 50)
        .text(QStringLiteral("TypeNo"), 20)
        .decimal(QStringLiteral("BeginAmount"), 2)
        .decimal(QStringLiteral("Amount"), 2)
        .flag(QStringLiteral("SysFlag"))
        .references({QStringLiteral("TypeNo")}, QStringLiteral("JBAccountObj"), {QStringLiteral("TypeNo")});
}

// JBProcess refers to both JBWCenter and JBEmployee, so both are created before it whatever order
// their definitions come in.
void addProduction(Schema &s)
{
    masterTable(s, QStringLiteral("JBWCenter"), QStringLiteral("WCenterNo"), QStringLiteral("WCenterCode"),
                QStringLiteral("WCenterName"))
        .integer(QStringLiteral("WorkerNum"))
        .integer(QStringLiteral("MachineNum"))
        .decimal(QStringLiteral("WPowver"), 2)
        .flag(QStringLiteral("StopFlag"))
        .memo(QStringLiteral("Memo"));

    // Standard times per unit and the hourly labour rate of a step.
    masterTable(s, QStringLiteral("JBProcess"), QStringLiteral("ProcessNo"), QStringLiteral("ProcessCode"),
                QStringLiteral("ProcessName"))
        .text(QStringLiteral("WCenterNo"), 20)
        .text(QStringLiteral("EmployeeNo"), 20)
        .decimal(QStringLiteral("LabourRate"), 4)
        .decimal(QStringLiteral("ReadyTime"), 4)
        .decimal(QStringLiteral("WorkTime"), 4)
        .decimal(QStringLiteral("MoveTime"), 4)
        .decimal(QStringLiteral("PMachine"), 2)
        .decimal(QStringLiteral("PPerson"), 2)
        .flag(QStringLiteral("StopFlag"))
        .memo(QStringLiteral("Memo"))
        .references({QStringLiteral("WCenterNo")}, QStringLiteral("JBWCenter"), {QStringLiteral("WCenterNo")})
        .references({QStringLiteral("EmployeeNo")}, QStringLiteral("JBEmployee"), {QStringLiteral("EmployeeNo")});
}

// The retail back office's master rows that the till program reads too.
void addRetail(Schema &s)
{
    // The shop code is limited to 8 characters. StoreNo refers to JBStore, so JBStore, and through
    // it JBEmployee, are created before QTShop.
    masterTable(s, QStringLiteral("QTShop"), QStringLiteral("ShopNo"), QStringLiteral("ShopCode"),
                QStringLiteral("ShopNAme"), 8)
        .text(QStringLiteral("StoreNo"), 20)
        .memo(QStringLiteral("Memo"))
        .flag(QStringLiteral("IsRegist"))
        .references({QStringLiteral("StoreNo")}, QStringLiteral("JBStore"), {QStringLiteral("StoreNo")});

    // A counter belongs to a shop through ShopNo. QTCashier below refers to QTShop the same way,
    // and each gets an index on ShopNo.
    masterTable(s, QStringLiteral("QTShopTem"), QStringLiteral("ShopTemNo"), QStringLiteral("ShopTemCode"),
                QStringLiteral("ShopTemName"))
        .text(QStringLiteral("ShopNo"), 20)
        .references({QStringLiteral("ShopNo")}, QStringLiteral("QTShop"), {QStringLiteral("ShopNo")});

    // Password is the till's login, which the till compares as typed.
    // PremiumType: 0 毛销售额, 1 净销售额.
    masterTable(s, QStringLiteral("QTCashier"), QStringLiteral("CashierNo"), QStringLiteral("CashierCode"),
                QStringLiteral("CashierName"))
        .text(QStringLiteral("Password"), 50)
        .text(QStringLiteral("ShopNo"), 20)
        .integer(QStringLiteral("PremiumType")).notNull().def(QStringLiteral("0"))
        .decimal(QStringLiteral("PremiumRate"), 2)
        .flag(QStringLiteral("SysFlag"))
        .references({QStringLiteral("ShopNo")}, QStringLiteral("QTShop"), {QStringLiteral("ShopNo")});

    // Member and stored-value cards; the till keeps the totals.
    s.table(QStringLiteral("QTCards"))
        .text(QStringLiteral("CardNo"), 20).notNull()
        .text(QStringLiteral("CardsCode"), 30).notNull()
        .text(QStringLiteral("HolderNAme"), 50)
        .text(QStringLiteral("CardType"), 20)
        .text(QStringLiteral("SalesType"), 20)
        .decimal(QStringLiteral("Discount"), 2)
        .text(QStringLiteral("Password"), 50)
        .text(QStringLiteral("Sex"), 4)
        .date(QStringLiteral("SendDate"))
        .date(QStringLiteral("BeginDate"))
        .text(QStringLiteral("Telephone"), 50)
        .date(QStringLiteral("BirhtDate"))
        .text(QStringLiteral("Address"), 200)
        .text(QStringLiteral("PostNo"), 20)
        .text(QStringLiteral("SendOperator"), 50)
        .decimal(QStringLiteral("Amount"), 2)
        .integer(QStringLiteral("TotalSaleCount"))
        .decimal(QStringLiteral("TotalSaleAmount"), 2)
        .flag(QStringLiteral("StopFlag"))
        .integer(QStringLiteral("DownLogNo"))
        .primaryKey({QStringLiteral("CardNo")})
        .uniqueCi({QStringLiteral("CardsCode")})
        .indexCi({QStringLiteral("HolderNAme")});
}

} // namespace

// These calls may come in any order as far as creation goes. Every table name must still be new to
// the whole schema, because Schema::table throws on a repeat.
void addBaseDataTables(Schema &s)
{
    addFirm(s);
    addStaff(s);
    addPartners(s);
    addGoods(s);
    addMoney(s);
    addProduction(s);
    addRetail(s);
}

} // namespace schema
