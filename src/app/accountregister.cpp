/*
 * Reads and changes rows of the AccountInfo register through the RegisterService's database.
 * Lookups by name and by DBName lower both sides, so "Main" and "main" count as the same set.
 * insertAccount draws the next AccountNo as max plus one inside a transaction and tries again, up
 * to five attempts, when the number was taken meanwhile or the error is retryable. The update and
 * delete functions run a single statement and do not check whether any row matched.
 */
#include "app/accountregister.h"

#include "app/logincontext.h"
#include "app/registerservice.h"
#include "platform/database.h"

namespace accountregister {

// True when any registered set carries that VersionFlag.
bool hasEdition(RegisterService &reg, int versionFlag)
{
    return reg.db().exists(QStringLiteral("SELECT AccountNo FROM AccountInfo WHERE VersionFlag = :v"),
                      {{QStringLiteral("v"), versionFlag}});
}

bool nameExists(RegisterService &reg, const QString &accountName)
{
    return reg.db().exists(QStringLiteral("SELECT AccountNo FROM AccountInfo WHERE lower(AccountName) = lower(:n)"),
                      {{QStringLiteral("n"), accountName}});
}

bool dbNameExists(RegisterService &reg, const QString &dbName)
{
    return reg.db().exists(QStringLiteral("SELECT AccountNo FROM AccountInfo WHERE lower(DBName) = lower(:n)"),
                      {{QStringLiteral("n"), dbName}});
}

// Returns nullopt when no row matches. Otherwise the full row is loaded by its AccountNo.
std::optional<AccountSet> byDBName(RegisterService &reg, const QString &dbName)
{
    const QVariant no = reg.db().scalar(QStringLiteral("SELECT AccountNo FROM AccountInfo WHERE lower(DBName) = lower(:n)"),
                                   {{QStringLiteral("n"), dbName}});
    if (no.isNull())
        return std::nullopt;
    return reg.accountSet(no.toInt());
}

int insertAccount(RegisterService &reg, const QString &accountName, const QString &dbName, const QString &sqlPath,
                  bool setUseOA)
{
    // With setUseOA the new row gets UseOA 0 explicitly. Without it the column keeps whatever
    // default the table gives it.
    const QString sql = setUseOA
        ? QStringLiteral("INSERT INTO AccountInfo (AccountNo, AccountName, DBName, SqlPath, VersionFlag, PosFlag, UseOA) "
                         "VALUES (:AccountNo, :AccountName, :DBName, :SqlPath, :VersionFlag, :PosFlag, 0)")
        : QStringLiteral("INSERT INTO AccountInfo (AccountNo, AccountName, DBName, SqlPath, VersionFlag, PosFlag) "
                         "VALUES (:AccountNo, :AccountName, :DBName, :SqlPath, :VersionFlag, :PosFlag)");
    for (int attempt = 1;; ++attempt) {
        try {
            Transaction t(reg.db());
            // COALESCE makes the first number 1 on an empty register. A largest number of 7 gives
            // 8. Two workstations can read the same maximum, and the second insert then fails.
            const int no = reg.db().scalar(QStringLiteral("SELECT COALESCE(max(AccountNo), 0) + 1 FROM AccountInfo")).toInt();
            reg.db().exec(sql, {{QStringLiteral("AccountNo"), no},
                           {QStringLiteral("AccountName"), accountName},
                           {QStringLiteral("DBName"), dbName},
                           {QStringLiteral("SqlPath"), sqlPath},
                           {QStringLiteral("VersionFlag"), EditionCode},
                           {QStringLiteral("PosFlag"), 0}});
            t.commit();
            return no;
        } catch (const DbError &e) {
            // Only a number taken by another workstation is drawn again; a
            // name or database registered meanwhile is the caller's error.
            const bool numberTaken = e.errorClass() == ErrorClass::Unique && !nameExists(reg, accountName)
                && !dbNameExists(reg, dbName);
            // A unique violation counts as a taken number only while neither the name nor the
            // database is registered yet. Attempts 1 to 4 retry and the fifth failure is rethrown.
            if (!(numberTaken || e.isRetryable()) || attempt >= 5)
                throw;
        }
    }
}

void remove(RegisterService &reg, int accountNo)
{
    // Only the register row is deleted. Nothing here touches the account set's own database.
    reg.db().exec(QStringLiteral("DELETE FROM AccountInfo WHERE AccountNo = :n"), {{QStringLiteral("n"), accountNo}});
}

void hide(RegisterService &reg, int accountNo)
{
    reg.db().exec(QStringLiteral("UPDATE AccountInfo SET HideFlag = 1 WHERE AccountNo = :n"), {{QStringLiteral("n"), accountNo}});
}

void showAll(RegisterService &reg)
{
    // Clears HideFlag on every row, undoing every earlier hide.
    reg.db().exec(QStringLiteral("UPDATE AccountInfo SET HideFlag = 0"));
}

void setOrgDptNo(RegisterService &reg, int accountNo, const QString &code)
{
    reg.db().exec(QStringLiteral("UPDATE AccountInfo SET OrgDptNo = :code WHERE AccountNo = :n"),
             {{QStringLiteral("code"), code}, {QStringLiteral("n"), accountNo}});
}

void saveOptions(RegisterService &reg, const AccountSet &row)
{
    // Writes every option column from the row, matched by row.AccountNo. Fields other than the
    // options are left unchanged.
    reg.db().exec(QStringLiteral("UPDATE AccountInfo SET MinusStorage = :MinusStorage, UnderCostSale = :UnderCostSale, "
                            "PrintPrivew = :PrintPrivew, UseOA = :UseOA, GetBillType = :GetBillType, "
                            "OrderNoLength = :OrderNoLength, SGetPriceType = :SGetPriceType, CPriceY = :CPriceY, "
                            "BuyPriceType = :BuyPriceType, CPriceX = :CPriceX, StorageCountType = :StorageCountType, "
                            "BirthAlarm = :BirthAlarm, AlarmBeforeDay = :AlarmBeforeDay, PosFlag = :PosFlag "
                            "WHERE AccountNo = :AccountNo"),
             {{QStringLiteral("MinusStorage"), row.MinusStorage},
              {QStringLiteral("UnderCostSale"), row.UnderCostSale},
              {QStringLiteral("PrintPrivew"), row.PrintPrivew},
              {QStringLiteral("UseOA"), row.UseOA},
              {QStringLiteral("GetBillType"), row.GetBillType},
              {QStringLiteral("OrderNoLength"), row.OrderNoLength},
              {QStringLiteral("SGetPriceType"), row.SGetPriceType},
              {QStringLiteral("CPriceY"), QVariant::fromValue(row.CPriceY)},
              {QStringLiteral("BuyPriceType"), row.BuyPriceType},
              {QStringLiteral("CPriceX"), QVariant::fromValue(row.CPriceX)},
              {QStringLiteral("StorageCountType"), row.StorageCountType},
              {QStringLiteral("BirthAlarm"), row.BirthAlarm},
              {QStringLiteral("AlarmBeforeDay"), row.AlarmBeforeDay},
              {QStringLiteral("PosFlag"), row.PosFlag},
              {QStringLiteral("AccountNo"), row.AccountNo}});
}

} // namespace accountregister
