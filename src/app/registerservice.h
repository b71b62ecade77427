#pragma once

#include "platform/database.h"
#include "platform/decimal.h"

#include <QtCore/QList>
#include <QtCore/QString>

#include <optional>

struct LoginContext;

// A row of the register of account sets (AccountInfo).
struct AccountSet
{
    int AccountNo = 0;
    QString AccountName;
    QString DBName;
    QString SqlPath;
    int VersionFlag = 0;
    bool PosFlag = false;
    bool UseOA = false;
    bool HideFlag = false;
    int StorageCountType = 0;
    int GetBillType = 0;
    int OrderNoLength = 0;
    bool MinusStorage = false;
    bool UnderCostSale = false;
    bool PrintPrivew = false;
    bool DayAlarm = false;
    bool BirthAlarm = false;
    int AlarmBeforeDay = 0;
    int SGetPriceType = 0;
    int BuyPriceType = 0;
    Decimal CPriceX;
    Decimal CPriceY;
    QString OrgDptNo;
};

// The register of account sets on a connection of its own, to the register
// database of the server. Every read and write of AccountInfo goes through it,
// never through the account-set connection.
class RegisterService
{
public:
    // Connects to the server's register, creating it when missing.
    bool open(const QString &server, const QString &user, const QString &password);
    void close() { m_db.close(); }
    bool isOpen() const { return m_db.isOpen(); }
    Database &db() { return m_db; }

    // The account sets of this edition that are not hidden, by number.
    QList<AccountSet> accountSets();
    std::optional<AccountSet> accountSet(int accountNo);

private:
    Database m_db;
};

// Copies the register row into the login context; withUseOA false leaves the
// office-message switch as it is (a changed option counts from the next login).
void applyAccountSet(const AccountSet &row, LoginContext &ctx, bool withUseOA);
