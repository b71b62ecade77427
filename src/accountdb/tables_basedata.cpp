#include "accountdb/schema.h"
#include "accountdb/tables.h"

namespace schema {

namespace {

// A category tree: the key is the organisation code and a four-digit counter,
// ParentNo "0" at the top, AutoCode the keys from the top down.
void categoryTable(Schema &s, const QString &table, const QString &no, const QString &code, const QString &name)
{
    s.table(table)
        .text(no, 20).notNull()
        .text(code, 20)
        .text(name, 50)
        .text(QStringLiteral("ParentNo"), 20).notNull().def(QStringLiteral("'0'"))
        .text(QStringLiteral("AutoCode"), 100)
        .primaryKey({no})
        .indexCi({code})
        .index({QStringLiteral("AutoCode")});
}

// Telephone, fax, contact and addresses, as clients and suppliers keep them.
TableBuilder &contactColumns(TableBuilder &t)
{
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
    categoryTable(s, QStringLiteral("JBDepartMent"), QStringLiteral("DepartmentNo"), QStringLiteral("DepartmentCode"),
                  QStringLiteral("DepartmentName"));

    s.table(QStringLiteral("JBEmployee"))
        .text(QStringLiteral("EmployeeNo"), 20).notNull()
        .text(QStringLiteral("EmployeeCode"), 20).notNull()
        .text(QStringLiteral("EmployeeName"), 50).notNull()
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
        .primaryKey({QStringLiteral("EmployeeNo")})
        .uniqueCi({QStringLiteral("EmployeeCode")})
        .indexCi({QStringLiteral("EmployeeName")})
        .references({QStringLiteral("DepartmentNo")}, QStringLiteral("JBDepartMent"), {QStringLiteral("DepartmentNo")});

    s.table(QStringLiteral("JBStore"))
        .text(QStringLiteral("StoreNo"), 20).notNull()
        .text(QStringLiteral("StoreCode"), 20).notNull()
        .text(QStringLiteral("StoreName"), 50).notNull()
        .text(QStringLiteral("Place"), 100)
        .text(QStringLiteral("LAndHeight"), 50)
        .text(QStringLiteral("EmployeeNo"), 20)
        .flag(QStringLiteral("MrpFlag"))
        .flag(QStringLiteral("StopFlag"))
        .memo(QStringLiteral("Memo"))
        .primaryKey({QStringLiteral("StoreNo")})
        .uniqueCi({QStringLiteral("StoreCode")})
        .indexCi({QStringLiteral("StoreName")})
        .references({QStringLiteral("EmployeeNo")}, QStringLiteral("JBEmployee"), {QStringLiteral("EmployeeNo")});
}

void addPartners(Schema &s)
{
    categoryTable(s, QStringLiteral("JBClientType"), QStringLiteral("TypeNo"), QStringLiteral("TypeCode"),
                  QStringLiteral("TypeName"));
    categoryTable(s, QStringLiteral("JBSupplierType"), QStringLiteral("SupplierTypeNo"), QStringLiteral("SupplierTypeCode"),
                  QStringLiteral("SupplierTypeName"));

    // ClientLevelNo and the customer-relations codes name rows of tables that
    // the client levels and the customer-relations windows bring.
    TableBuilder client = s.table(QStringLiteral("JBClient"));
    client.text(QStringLiteral("ClientNo"), 20).notNull()
        .text(QStringLiteral("ClientCode"), 20).notNull()
        .text(QStringLiteral("ClientName"), 100).notNull()
        .text(QStringLiteral("TypeNo"), 20)
        .text(QStringLiteral("EmployeeNo"), 20)
        .text(QStringLiteral("ClientLevelNo"), 20);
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

    TableBuilder supplier = s.table(QStringLiteral("JBSupplier"));
    supplier.text(QStringLiteral("SupplierNo"), 20).notNull()
        .text(QStringLiteral("SupplierCode"), 20).notNull()
        .text(QStringLiteral("SupplierName"), 100).notNull()
        .text(QStringLiteral("SupplierTypeNo"), 20)
        .text(QStringLiteral("EmployeeNo"), 20);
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

void addGoods(Schema &s)
{
    categoryTable(s, QStringLiteral("JBGoodsType"), QStringLiteral("GoodsTypeNo"), QStringLiteral("GoodsTypeCode"),
                  QStringLiteral("GoodsTypeName"));

    // Quantities count in the base unit; BrandNo names a row of the brands.
    TableBuilder t = s.table(QStringLiteral("JBGoods"));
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
    for (const char *price : {"BRefPrice", "SRefPrice", "MaxBPrice", "MinSPrice", "BPriceLevel1", "BPriceLevel2",
                              "BPriceLevel3", "BPriceLevel4", "SPriceLevel1", "SPriceLevel2", "SPriceLevel3",
                              "SPriceLevel4", "CostPrice", "MemberPrice", "SUBRefPrice", "SUSRefPrice", "SUMemberPrice",
                              "BUBRefPrice", "BUSRefPrice", "BMemberPrice", "LastBuyPrice"})
        t.decimal(QString::fromLatin1(price), 4);
    t.date(QStringLiteral("LastBuyDate"));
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
        t.integer(a + QStringLiteral("QtyCheck")).notNull().def(QStringLiteral("0"))
            .decimal(a + QStringLiteral("YSRate"), 2)
            .decimal(a + QStringLiteral("JSRate"), 2);
    }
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
        .references({QStringLiteral("GoodsTypeNo")}, QStringLiteral("JBGoodsType"), {QStringLiteral("GoodsTypeNo")});
}

} // namespace

void addBaseDataTables(Schema &s)
{
    addFirm(s);
    addStaff(s);
    addPartners(s);
    addGoods(s);
}

} // namespace schema
