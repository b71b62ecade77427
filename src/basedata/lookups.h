#pragma once

#include "platform/database.h"

#include <QtCore/QString>

class DataSet;

// Find-or-pick look-ups: a typed code or name is looked up by exact match
// (letter case aside); when nothing matches, the table's picker opens through
// the picker service with the typed text as its pre-search. The caller's data
// set receives the row, on the shared connection.
//
// Every look-up of the first kind takes the column to match, the typed value,
// an extra WHERE condition (empty for none; the main table is "a") with the
// values it binds, and the data set. True when the value matched or a row was
// chosen; the data set then holds that row (the first, when several matched).
// A cancelled picker gives false and a data set open without rows. An empty
// value opens the picker at once. Stopped rows (StopFlag 1) are neither
// matched nor offered for employees, salesmen, suppliers, clients,
// warehouses, goods, cards, work centres and processes; clients are limited
// to those the operator may see.
using FindOrPickFn = bool (*)(const QString &fieldName, const QString &value, const QString &where, DataSet &dataSet,
                             const Params &whereParams);

bool FindOrPickEmployee(const QString &fieldName, const QString &value, const QString &where, DataSet &dataSet,
                        const Params &whereParams = {});
// Employees who are salesmen (CountermanFlag 1).
bool FindOrPickSalesman(const QString &fieldName, const QString &value, const QString &where, DataSet &dataSet,
                        const Params &whereParams = {});
bool FindOrPickSupplier(const QString &fieldName, const QString &value, const QString &where, DataSet &dataSet,
                        const Params &whereParams = {});
bool FindOrPickClient(const QString &fieldName, const QString &value, const QString &where, DataSet &dataSet,
                      const Params &whereParams = {});
bool FindOrPickExpense(const QString &fieldName, const QString &value, const QString &where, DataSet &dataSet,
                       const Params &whereParams = {});
bool FindOrPickAccount(const QString &fieldName, const QString &value, const QString &where, DataSet &dataSet,
                       const Params &whereParams = {});
// The data set's fields are read-only.
bool FindOrPickStore(const QString &fieldName, const QString &value, const QString &where, DataSet &dataSet,
                     const Params &whereParams = {});
bool FindOrPickGoods(const QString &fieldName, const QString &value, const QString &where, DataSet &dataSet,
                     const Params &whereParams = {});
// The data set's fields are read-only.
bool FindOrPickCard(const QString &fieldName, const QString &value, const QString &where, DataSet &dataSet,
                    const Params &whereParams = {});
bool FindOrPickShop(const QString &fieldName, const QString &value, const QString &where, DataSet &dataSet,
                    const Params &whereParams = {});
bool FindOrPickCashier(const QString &fieldName, const QString &value, const QString &where, DataSet &dataSet,
                       const Params &whereParams = {});
bool FindOrPickWCenter(const QString &fieldName, const QString &value, const QString &where, DataSet &dataSet,
                       const Params &whereParams = {});
bool FindOrPickProcess(const QString &fieldName, const QString &value, const QString &where, DataSet &dataSet,
                       const Params &whereParams = {});
// Bill types of the numbering table.
bool FindOrPickBill(const QString &fieldName, const QString &value, const QString &where, DataSet &dataSet,
                    const Params &whereParams = {});

// Opens the department tree as a picker: a department chosen there is put
// into the data set; otherwise the data set stays as it was. Always false:
// callers decide by whether the data set holds a row.
bool FindOrPickDepartment(DataSet &dataSet);

// Batches of current stock (warehouse and goods may be empty for any). The
// data set gets LotNo, InDate, ValiDay, Quantity and StoreName of the stock
// rows of that batch. FindOrPickLotNo: no row gives false, one row true, and
// several open the batch picker. PickLotNo: one row gives true, none or
// several open the picker. After the picker the data set holds one row of
// LotNo, InDate and ValiDay as chosen (an empty LotNo when cancelled) and the
// result is false.
bool FindOrPickLotNo(const QString &lotNo, const QString &storeNo, const QString &goodsNo, DataSet &dataSet);
bool PickLotNo(const QString &lotNo, const QString &storeNo, const QString &goodsNo, DataSet &dataSet);

// What the batch list is narrowed by; empty parts do not narrow.
struct LotQuery
{
    QString storeNo;
    QString goodsNo;
    QString lotNo;    // contained in the batch, letter case aside; % and _ as typed
    QString valiDay;  // the shelf life in whole days
    QString fromDate; // in-dates from ... to, each "YYYY-MM-DD" on its own
    QString toDate;
    bool exactLot = false; // the batch itself (letter case aside), even when empty
};

struct LotListSql
{
    QString sql;
    Params params;
};
// The batches of current stock: LotNo, InDate, ValiDay, Quantity and the
// warehouse's StoreName, every value bound. A shelf life that is no whole
// number and a date that is no date narrow nothing.
LotListSql LotListQuery(const LotQuery &query);
