#pragma once

#include "platform/decimal.h"

#include <QtCore/QString>

// The process-wide login state: the chosen account set, the operator, the
// production options. Everything is empty, 0 or false at program start; the
// start-up, the start dialog and the option windows fill it.
struct LoginContext
{
    QString ConfigFile; // full path of ConfigServer.ini
    QString ServerName; // for the status bar

    // The chosen account set (its row of the register).
    int AccountNo = 0;
    QString AccountName;
    QString DBName;
    QString SqlPath;
    int StorageCountType = 0; // 0 加权平均, 1 先进先出, 2 后进先出, 3 最后进价
    int GetBillType = 0;      // 0 date form, 1 serial form
    int OrderNoLength = 0;
    bool MinusStorage = false;
    bool UnderCostSale = false;
    bool DayAlarm = false;
    bool BirthAlarm = false;
    int AlarmBeforeDay = 0;
    int SGetPriceType = 0;
    int BuyPriceType = 0;
    QString OrgDptNo;
    bool PrintPrivew = false;
    bool USeOA = false;
    Decimal CPriceX;
    Decimal CPriceY;

    // The operator (JBUser).
    QString UserNo;
    QString UserCode;
    QString UserName;
    QString ClientRightFilter;
    QString ImeName;

    // Production options (SCMrpSys).
    bool OverTakeQty = false;
    bool OverSCOrderQty = false;
    bool BGInStore = false;
    bool HGInStore = false;
    bool ZJHGInStore = false;
    bool PGOverScQty = false;
    bool PGOverRecQty = false;
    bool HBOverPGQty = false;
    bool HBOverRecQty = false;
    bool NoSCMove = false;
    bool YJCreatePG = false;
    bool WGCreateInStore = false;
    bool PGCreateHB = false;
    bool HBCreateYJ = false;
};

// The one instance of the process.
LoginContext &loginContext();

// The program title, set by the main window when it is created.
extern QString ProgramTitle;

// This system's edition code in the register (AccountInfo.VersionFlag).
inline constexpr int EditionCode = 19;
