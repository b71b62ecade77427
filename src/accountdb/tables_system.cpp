#include "accountdb/schema.h"
#include "accountdb/tables.h"

namespace schema {

namespace {

void addOperatorsAndRights(Schema &s)
{
    // Password holds a salted hash; empty means the operator has no password.
    s.table(QStringLiteral("JBUser"))
        .text(QStringLiteral("UserNo"), 20).notNull()
        .text(QStringLiteral("UserCode"), 20).notNull()
        .text(QStringLiteral("UserName"), 50).notNull()
        .text(QStringLiteral("Password"), 128)
        .flag(QStringLiteral("StopFlag"))
        .flag(QStringLiteral("SystemFlag"))
        .primaryKey({QStringLiteral("UserNo")})
        .uniqueCi({QStringLiteral("UserCode")})
        .indexCi({QStringLiteral("UserName")});

    // GroupNo names a row of XTModuleGroup, which the module maintenance brings.
    s.table(QStringLiteral("XTModule"))
        .text(QStringLiteral("ModuleId"), 20).notNull()
        .text(QStringLiteral("ModuleNo"), 50).notNull()
        .text(QStringLiteral("ModuleName"), 100)
        .text(QStringLiteral("MenuName"), 50)
        .text(QStringLiteral("GroupNo"), 20)
        .integer(QStringLiteral("SerialNo"))
        .flag(QStringLiteral("IsLeft"))
        .flag(QStringLiteral("IsNotVisable"))
        .flag(QStringLiteral("IsMain"))
        .primaryKey({QStringLiteral("ModuleId")})
        .indexCi({QStringLiteral("ModuleNo")})
        .indexCi({QStringLiteral("MenuName")});

    // SysFlag 1 marks the access right; the others name an action by AsRightName.
    s.table(QStringLiteral("XTSysRight"))
        .text(QStringLiteral("RightTypeNo"), 20).notNull()
        .text(QStringLiteral("RightTypeName"), 50)
        .text(QStringLiteral("AsRightName"), 50)
        .flag(QStringLiteral("SysFlag"))
        .primaryKey({QStringLiteral("RightTypeNo")});

    s.table(QStringLiteral("XTOPRight"))
        .text(QStringLiteral("UserNo"), 20).notNull()
        .text(QStringLiteral("ModuleId"), 20).notNull()
        .text(QStringLiteral("RightTypeNo"), 20).notNull()
        .primaryKey({QStringLiteral("UserNo"), QStringLiteral("ModuleId"), QStringLiteral("RightTypeNo")})
        .references({QStringLiteral("UserNo")}, QStringLiteral("JBUser"), {QStringLiteral("UserNo")})
        .references({QStringLiteral("ModuleId")}, QStringLiteral("XTModule"), {QStringLiteral("ModuleId")})
        .references({QStringLiteral("RightTypeNo")}, QStringLiteral("XTSysRight"), {QStringLiteral("RightTypeNo")});
}

void addLogAndHistory(Schema &s)
{
    // UserNo holds the operator's user name; the log outlives deleted operators.
    s.table(QStringLiteral("XTUserLog"))
        .identity(QStringLiteral("LogID"))
        .text(QStringLiteral("UserNo"), 50)
        .dateTime(QStringLiteral("ActionDate")).notNull().defNow()
        .text(QStringLiteral("Computer"), 64)
        .memo(QStringLiteral("ActionContent"))
        .index({QStringLiteral("ActionDate")});

    // CurrVersion is exact (two places), so versions compare without binary fractions.
    s.table(QStringLiteral("XTUpgrade"))
        .integer(QStringLiteral("UpgradeID")).notNull()
        .decimal(QStringLiteral("CurrVersion"), 2).notNull()
        .date(QStringLiteral("UpgradeDate"))
        .memo(QStringLiteral("TableSQL"))
        .memo(QStringLiteral("ProceViewSQL"))
        .memo(QStringLiteral("Description"))
        .primaryKey({QStringLiteral("UpgradeID")});
}

void addProductionOptions(Schema &s)
{
    // The single row of production options: planning flags for the MRP run,
    // shop-floor and production flags read into the login context.
    auto t = s.table(QStringLiteral("SCMrpSys"));
    t.integer(QStringLiteral("SysNo")).notNull().def(QStringLiteral("1"));
    static const char *const flags[] = {
        "RefSaleOrder", "RefPlanOrder", "ChkCurrStock", "ChkSafeStock", "ChkBuyOrder", "ChkSaleORder",
        "ChkWWOrder", "ChkSCOrder", "ChkOtherInOut", "ChkLoseRate", "ChkXSCheck", "ChkJHCheck",
        "ChkWWMaterial", "ChkWWCheck", "ChkSCCheck",
        "OverTakeQty", "OverSCOrderQty", "BGInStore", "HGInStore", "ZJHGInStore", "PGOverScQty",
        "PGOverRecQty", "HBOverPGQty", "HBOverRecQty", "NoSCMove", "YJCreatePG", "WGCreateInStore",
        "PGCreateHB", "HBCreateYJ"};
    for (const char *f : flags)
        t.flag(QString::fromLatin1(f));
    t.primaryKey({QStringLiteral("SysNo")});
}

void addOfficeMessages(Schema &s)
{
    // Operator numbers without references: a message stays readable after its
    // sender's operator row is gone.
    s.table(QStringLiteral("FZOAInfo"))
        .identity(QStringLiteral("OAID"))
        .text(QStringLiteral("SendOperaterID"), 20)
        .text(QStringLiteral("ReceiveOperaterID"), 20)
        .dateTime(QStringLiteral("SendTime"))
        .text(QStringLiteral("SendSubject"), 200)
        .memo(QStringLiteral("SendMsg"))
        .flag(QStringLiteral("Flag"))
        .dateTime(QStringLiteral("ReceiveTime"))
        .index({QStringLiteral("ReceiveOperaterID"), QStringLiteral("Flag")});
}

} // namespace

void addSystemTables(Schema &s)
{
    addOperatorsAndRights(s);
    addLogAndHistory(s);
    addProductionOptions(s);
    addOfficeMessages(s);
}

} // namespace schema
