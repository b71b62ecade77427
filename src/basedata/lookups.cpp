/*
 * The find-or-pick look-ups run through one routine, findOrPick, driven by a table of Lookup
 * records, one per master table. JY_LOOKUP generates each public look-up as a thin forward, and
 * the client look-up adds the operator's client filter. findOrPick first tries a case-insensitive
 * match on the caller's column. Only when that gives no rows does it open the picker service, then
 * reopen the data set on the chosen key. The batch look-ups count current-stock rows through
 * LotListQuery and fall back to the batch picker, whose choice becomes a one-row data set; all of
 * it runs on the shared connection.
 */
#include "basedata/lookups.h"

#include "app/dmfm.h"
#include "app/logincontext.h"
#include "framework/conditions.h"
#include "framework/typetree.h"
#include "platform/dataset.h"
#include "platform/services.h"
#include "platform/sqltext.h"

namespace {

// One master table of the look-ups: its key, its picker and which rows the
// look-up may offer.
struct Lookup
{
    // The master table that both the match query and the reopen-by-key query read.
    const char *table;
    // The key column that the reopen query matches on, and the column read from a picked row when
    // that row has no returnKeyValue.
    const char *keyField;
    // The class name handed to the picker service.
    const char *picker;
    const char *condition; // on the main table "a"; null for none
    // When set, every field of the resulting data set is made read-only after each open; only
    // stores and cards set it.
    bool readOnly = false;
};

const Lookup employees{"JBEmployee", "EmployeeNo", "TfrmSelectEmployee", "a.StopFlag = 0"};
// Same table, key and picker as employees; only the condition differs.
const Lookup salesmen{"JBEmployee", "EmployeeNo", "TfrmSelectEmployee", "a.StopFlag = 0 AND a.CountermanFlag = 1"};
const Lookup suppliers{"JBSupplier", "SupplierNo", "TfrmSelectSupplier", "a.StopFlag = 0"};
const Lookup clients{"JBClient", "ClientNo", "TfrmSelectClient", "a.StopFlag = 0"};
// Entries with a null condition (expenses, accounts, shops, cashiers, bills) match and offer every
// row the caller's condition lets through.
const Lookup expenses{"JBExpense", "ExpenseNo", "TfrmSelectExpense", nullptr};
const Lookup accounts{"JBAccountDetail", "AccSubjectNo", "TfrmSelectRePay", nullptr};
const Lookup stores{"JBStore", "StoreNo", "TfrmSelectStore", "a.StopFlag = 0", true};
const Lookup goods{"JBGoods", "GoodsNo", "TfrmSelectGoodsOne", "a.StopFlag = 0"};
const Lookup cards{"QTCards", "CardNo", "TfrmSelectCards", "a.StopFlag = 0", true};
const Lookup shops{"QTShop", "ShopNo", "TfrmSelectQTShop", nullptr};
const Lookup cashiers{"QTCashier", "CashierNo", "TfrmSelectCashier", nullptr};
const Lookup workCentres{"JBWCenter", "WCenterNo", "TfrmSelectWCenter", "a.StopFlag = 0"};
const Lookup processes{"JBProcess", "ProcessNo", "TfrmSelectProcess", "a.StopFlag = 0"};
// Bills use BillName as their key, so the reopen query matches by name.
const Lookup bills{"JBBill", "BillName", "TfrmSelectTableName", nullptr};

// Callers pass non-null text; findOrPick tests condition for null before passing it here.
QString latin(const char *text)
{
    return QString::fromLatin1(text);
}

// QVariantMap keys compare with letter case, so this scans every key with a case-insensitive
// compare. The first hit in the map's key order wins, and no hit gives a null QVariant, which
// callers test with isNull.
QVariant rowValue(const QVariantMap &row, const QString &name)
{
    for (auto it = row.begin(); it != row.end(); ++it)
        if (it.key().compare(name, Qt::CaseInsensitive) == 0)
            return it.value();
    return {};
}

// Runs over every field of the open data set; it has to be called again after each reopen.
void makeReadOnly(DataSet &dataSet)
{
    for (int i = 0; i < dataSet.fieldCount(); ++i)
        dataSet.field(i).setReadOnly(true);
}

// Runs in two phases: an exact match on fieldName, skipped for an empty value, then the picker.
// The extra condition is joined last, and only the client look-up passes one.
bool findOrPick(const Lookup &l, const QString &fieldName, const QString &value, const QString &where,
                DataSet &dataSet, const Params &whereParams, const QString &extra = {})
{
    Database &db = sharedConnection();
    const QString table = latin(l.table);
    // The caller's condition, then the table's own, both for the match and the picker.
    QString condition = where.trimmed().isEmpty() ? QStringLiteral("1=1") : QStringLiteral("(") + where + u')';
    if (l.condition)
        condition = AndCondition(condition, latin(l.condition));
    condition = AndCondition(condition, extra);

    dataSet.close();
    // An empty value skips the query, so the picker opens with nothing typed.
    if (!value.isEmpty()) {
        Params params = whereParams;
        // The typed value is bound as LookupValue beside the caller's own parameters, so the
        // caller's placeholders must not use that name.
        params.append({QStringLiteral("LookupValue"), value});
        // lower() on both sides makes the match case-insensitive: typed "ab01" finds code "AB01".
        // The column name enters the text through sqltext::checkIdentifier, while the value stays
        // bound.
        dataSet.open(db,
                     QStringLiteral("SELECT a.* FROM ") + table + QStringLiteral(" a WHERE ") + condition
                         + QStringLiteral(" AND lower(a.") + sqltext::checkIdentifier(fieldName)
                         + QStringLiteral(") = lower(:LookupValue)"),
                     params);
        // Several matches also give true, and all of them stay in the data set.
        if (!dataSet.isEmpty()) {
            if (l.readOnly)
                makeReadOnly(dataSet);
            return true;
        }
    }

    // The picker takes parameters as a name-to-value map rather than a Params list, so the
    // caller's bindings are copied over for the same condition.
    QVariantMap bound;
    for (const Param &p : whereParams)
        bound.insert(p.name, p.value);
    // The typed text goes in as the pre-search and as both code and name, and the combined
    // condition limits the picker's rows.
    const PickResult picked = services::pickers().pick(
        {latin(l.picker),
         value,
         {{QStringLiteral("code"), value},
          {QStringLiteral("name"), value},
          {QStringLiteral("where"), condition},
          {QStringLiteral("params"), bound}}});
    QVariant key;
    if (picked.accepted && !picked.rows.isEmpty()) {
        // A returnKeyValue column, when the row carries one, wins over the table's key column;
        // both are looked up without regard to letter case.
        key = rowValue(picked.rows.first(), QStringLiteral("returnKeyValue"));
        if (key.isNull())
            key = rowValue(picked.rows.first(), latin(l.keyField));
    }
    // The chosen row alone, whatever the condition; no row after a cancel.
    dataSet.close();
    // This query has no alias "a" and matches on keyField, not the caller's column. A null key is
    // bound as an empty string.
    dataSet.open(db,
                 QStringLiteral("SELECT * FROM ") + table + QStringLiteral(" WHERE ") + latin(l.keyField)
                     + QStringLiteral(" = :key"),
                 {{QStringLiteral("key"), key.isNull() ? QVariant(QString()) : QVariant(key.toString())}});
    // Read-only is applied again because the data set was just reopened.
    if (l.readOnly)
        makeReadOnly(dataSet);
    // Both tests are needed: an accepted picker whose key finds no row still gives false.
    return picked.accepted && !dataSet.isEmpty();
}

} // namespace

// Generates one public look-up with the shared signature, forwarding to findOrPick with its table
// entry and no extra condition; the macro is undefined again after use.
#define JY_LOOKUP(Name, lookup)                                                                                    \
    bool Name(const QString &fieldName, const QString &value, const QString &where, DataSet &dataSet,              \
              const Params &whereParams)                                                                           \
    {                                                                                                              \
        return findOrPick(lookup, fieldName, value, where, dataSet, whereParams);                                  \
    }

JY_LOOKUP(FindOrPickEmployee, employees)
JY_LOOKUP(FindOrPickSalesman, salesmen)
JY_LOOKUP(FindOrPickSupplier, suppliers)
JY_LOOKUP(FindOrPickExpense, expenses)
JY_LOOKUP(FindOrPickAccount, accounts)
JY_LOOKUP(FindOrPickStore, stores)
JY_LOOKUP(FindOrPickGoods, goods)
JY_LOOKUP(FindOrPickCard, cards)
JY_LOOKUP(FindOrPickShop, shops)
JY_LOOKUP(FindOrPickCashier, cashiers)
JY_LOOKUP(FindOrPickWCenter, workCentres)
JY_LOOKUP(FindOrPickProcess, processes)
JY_LOOKUP(FindOrPickBill, bills)

#undef JY_LOOKUP

bool FindOrPickClient(const QString &fieldName, const QString &value, const QString &where, DataSet &dataSet,
                      const Params &whereParams)
{
    // The clients the operator may see, in the match as in the picker.
    return findOrPick(clients, fieldName, value, where, dataSet, whereParams, loginContext().ClientRightFilter.trimmed());
}

// Opens the department picker with no pre-search. The chosen row's TypeNo column is read as the
// DepartmentNo to reopen by.
bool FindOrPickDepartment(DataSet &dataSet)
{
    const PickResult picked = services::pickers().pick({QStringLiteral("TfrmDepartMent"), {}, {}});
    // This look-up reads the chosen department; the slots are cleared for the next.
    PickedTypeNo.clear();
    PickedTypeName.clear();
    if (!picked.accepted || picked.rows.isEmpty())
        return false;
    dataSet.close();
    dataSet.open(sharedConnection(), QStringLiteral("SELECT * FROM JBDepartMent WHERE DepartmentNo = :no"),
                 {{QStringLiteral("no"), rowValue(picked.rows.first(), QStringLiteral("TypeNo")).toString()}});
    return false;
}

namespace {

// The batch picker's choice as the only row: LotNo, InDate and ValiDay.
void openChosenBatch(DataSet &dataSet, const QString &lotNo, const QString &storeNo, const QString &goodsNo)
{
    // The batch picker gets the typed batch as its pre-search, with the warehouse and goods as
    // parameters.
    const PickResult picked = services::pickers().pick(
        {QStringLiteral("TfrmSelectLotNo"),
         lotNo,
         {{QStringLiteral("storeNo"), storeNo}, {QStringLiteral("goodsNo"), goodsNo}}});
    // Stays empty on cancel, so each rowValue below is null: LotNo binds as an empty string,
    // InDate as NULL and ValiDay as 0.
    QVariantMap row;
    if (picked.accepted && !picked.rows.isEmpty())
        row = picked.rows.first();
    // Only InDate's first ten characters are bound, so any text after them is dropped.
    const QVariant inDate = rowValue(row, QStringLiteral("InDate"));
    dataSet.close();
    // A select with no table turns the bound values into one row, and the CASTs fix each column's
    // type even for a NULL value.
    dataSet.open(sharedConnection(),
                 QStringLiteral("SELECT CAST(:lot AS VARCHAR(50)) AS LotNo, CAST(:inDate AS VARCHAR(10)) AS InDate, "
                                "CAST(:vali AS INTEGER) AS ValiDay"),
                 {{QStringLiteral("lot"), rowValue(row, QStringLiteral("LotNo")).toString()},
                  {QStringLiteral("inDate"), inDate.isNull() ? QVariant() : QVariant(inDate.toString().left(10))},
                  {QStringLiteral("vali"), rowValue(row, QStringLiteral("ValiDay")).toLongLong()}});
}

// exactLot makes the batch compare exact even for an empty lotNo, which then matches only rows
// with an empty LotNo. The count is of stock rows, so one batch held in three warehouses gives 3
// when storeNo is empty.
int openBatches(DataSet &dataSet, const QString &lotNo, const QString &storeNo, const QString &goodsNo)
{
    LotQuery query;
    query.storeNo = storeNo;
    query.goodsNo = goodsNo;
    query.lotNo = lotNo;
    query.exactLot = true;
    const LotListSql q = LotListQuery(query);
    dataSet.close();
    dataSet.open(sharedConnection(), q.sql, q.params);
    return dataSet.recordCount();
}

} // namespace

// 0 rows gives false with the empty list open, 1 gives true, and 3 opens the picker and gives
// false.
bool FindOrPickLotNo(const QString &lotNo, const QString &storeNo, const QString &goodsNo, DataSet &dataSet)
{
    const int rows = openBatches(dataSet, lotNo, storeNo, goodsNo);
    if (rows <= 1)
        return rows == 1;
    openChosenBatch(dataSet, lotNo, storeNo, goodsNo);
    return false;
}

// Unlike FindOrPickLotNo, no rows also opens the picker.
bool PickLotNo(const QString &lotNo, const QString &storeNo, const QString &goodsNo, DataSet &dataSet)
{
    if (openBatches(dataSet, lotNo, storeNo, goodsNo) == 1)
        return true;
    openChosenBatch(dataSet, lotNo, storeNo, goodsNo);
    return false;
}

// Starts from WHERE 1=1 so that each narrowing part can be appended as " AND ..." in a fixed
// order, every value bound by name.
LotListSql LotListQuery(const LotQuery &query)
{
    LotListSql out;
    out.sql = QStringLiteral("SELECT a.LotNo, a.InDate, a.ValiDay, a.Quantity, b.StoreName "
                             "FROM CKCurrStoreDetail a LEFT JOIN JBStore b ON b.StoreNo = a.StoreNo WHERE 1=1");
    // Appends a condition together with its parameter, keeping the text and the bindings in step.
    const auto add = [&out](const QString &condition, const QString &name, const QVariant &value) {
        out.sql += QStringLiteral(" AND ") + condition;
        out.params.append({name, value});
    };
    if (!query.storeNo.isEmpty())
        add(QStringLiteral("a.StoreNo = :store"), QStringLiteral("store"), query.storeNo);
    if (!query.goodsNo.isEmpty())
        add(QStringLiteral("a.GoodsNo = :goods"), QStringLiteral("goods"), query.goodsNo);
    // exactLot takes precedence over the contains test, and an empty lotNo without exactLot
    // narrows nothing.
    if (query.exactLot)
        add(QStringLiteral("lower(a.LotNo) = lower(:lot)"), QStringLiteral("lot"), query.lotNo);
    else if (!query.lotNo.isEmpty())
        add(QStringLiteral("lower(a.LotNo) LIKE lower(:lot)") + sqltext::likeEscapeClause(), QStringLiteral("lot"),
            sqltext::likeContains(query.lotNo));
    bool whole = false;
    // " 30 " gives 30 and narrows; "30.5" or "" leaves whole false, so nothing is added.
    const int days = query.valiDay.trimmed().toInt(&whole);
    if (whole)
        add(QStringLiteral("a.ValiDay = :vali"), QStringLiteral("vali"), days);
    // Each date is trimmed before both the IsDate test and the binding; >= and <= include both
    // ends.
    if (IsDate(query.fromDate.trimmed()))
        add(QStringLiteral("a.InDate >= :fromDate"), QStringLiteral("fromDate"), query.fromDate.trimmed());
    if (IsDate(query.toDate.trimmed()))
        add(QStringLiteral("a.InDate <= :toDate"), QStringLiteral("toDate"), query.toDate.trimmed());
    // Earliest in-date first, with ties put in batch order.
    out.sql += QStringLiteral(" ORDER BY a.InDate, a.LotNo");
    return out;
}
