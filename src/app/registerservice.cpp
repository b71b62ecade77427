/*
 * Reads the register table AccountInfo on the service's own connection and turns each row into an
 * AccountSet. applyAccountSet then copies a chosen row into the login context. Columns are read by
 * name, so the SELECT * column order does not matter.
 */
#include "app/registerservice.h"

#include "app/dbconnect.h"
#include "app/logincontext.h"

namespace {

// The helpers rely on QVariant conversion, so a NULL number reads as 0, a NULL flag as false and
// NULL text as empty. Amounts are tested for NULL explicitly and then become a default Decimal.
AccountSet readRow(const SqlCursor &c)
{
    auto text = [&](const char *n) { return c.value(QLatin1String(n)).toString(); };
    auto number = [&](const char *n) { return c.value(QLatin1String(n)).toInt(); };
    auto flag = [&](const char *n) { return c.value(QLatin1String(n)).toInt() != 0; };
    auto amount = [&](const char *n) {
        const QVariant v = c.value(QLatin1String(n));
        return v.isNull() ? Decimal() : v.value<Decimal>();
    };
    AccountSet a;
    a.AccountNo = number("AccountNo");
    a.AccountName = text("AccountName");
    a.DBName = text("DBName");
    a.SqlPath = text("SqlPath");
    a.VersionFlag = number("VersionFlag");
    a.PosFlag = flag("PosFlag");
    a.UseOA = flag("UseOA");
    a.HideFlag = flag("HideFlag");
    a.StorageCountType = number("StorageCountType");
    a.GetBillType = number("GetBillType");
    a.OrderNoLength = number("OrderNoLength");
    a.MinusStorage = flag("MinusStorage");
    a.UnderCostSale = flag("UnderCostSale");
    a.PrintPrivew = flag("PrintPrivew");
    a.DayAlarm = flag("DayAlarm");
    a.BirthAlarm = flag("BirthAlarm");
    a.AlarmBeforeDay = number("AlarmBeforeDay");
    a.SGetPriceType = number("SGetPriceType");
    a.BuyPriceType = number("BuyPriceType");
    a.CPriceX = amount("CPriceX");
    a.CPriceY = amount("CPriceY");
    a.OrgDptNo = text("OrgDptNo");
    return a;
}

} // namespace

bool RegisterService::open(const QString &server, const QString &user, const QString &password)
{
    // The database name comes from registerDatabaseName, not from the caller, so this opens the
    // register and not an account set.
    return ConnectDataBase(m_db, server, user, registerDatabaseName(), password);
}

QList<AccountSet> RegisterService::accountSets()
{
    QList<AccountSet> out;
    // Only rows of this build's edition (EditionCode) are listed, and a NULL HideFlag counts as
    // not hidden.
    SqlCursor c = m_db.query(QStringLiteral("SELECT * FROM AccountInfo WHERE VersionFlag = :v "
                                            "AND COALESCE(HideFlag, 0) = 0 ORDER BY AccountNo"),
                             {{QStringLiteral("v"), EditionCode}});
    while (c.next())
        out << readRow(c);
    return out;
}

std::optional<AccountSet> RegisterService::accountSet(int accountNo)
{
    // This has no edition or hidden filter: any number in the register is found, and an unknown
    // number gives nullopt.
    SqlCursor c = m_db.query(QStringLiteral("SELECT * FROM AccountInfo WHERE AccountNo = :n"),
                             {{QStringLiteral("n"), accountNo}});
    if (!c.next())
        return std::nullopt;
    return readRow(c);
}

void applyAccountSet(const AccountSet &row, LoginContext &ctx, bool withUseOA)
{
    ctx.AccountNo = row.AccountNo;
    ctx.AccountName = row.AccountName;
    ctx.DBName = row.DBName;
    ctx.SqlPath = row.SqlPath;
    ctx.StorageCountType = row.StorageCountType;
    ctx.GetBillType = row.GetBillType;
    ctx.OrderNoLength = row.OrderNoLength;
    ctx.MinusStorage = row.MinusStorage;
    ctx.UnderCostSale = row.UnderCostSale;
    ctx.DayAlarm = row.DayAlarm;
    ctx.BirthAlarm = row.BirthAlarm;
    ctx.AlarmBeforeDay = row.AlarmBeforeDay;
    ctx.SGetPriceType = row.SGetPriceType;
    ctx.BuyPriceType = row.BuyPriceType;
    ctx.OrgDptNo = row.OrgDptNo;
    ctx.PrintPrivew = row.PrintPrivew;
    ctx.CPriceX = row.CPriceX;
    ctx.CPriceY = row.CPriceY;
    // VersionFlag, PosFlag and HideFlag are never copied into the context.
    if (withUseOA)
        ctx.USeOA = row.UseOA;
}
