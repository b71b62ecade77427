/*
 * Checks the find-or-pick look-ups against a seeded database, each one run through the same steps
 * by looping over the members table. SetUp gives each member's table an active row K1 and a
 * stopped row K2, with codes and names holding a quote, a percent sign and an underscore. The
 * scripted pickers record every picker request and give back the answer queued before the call. So
 * each step queues answerRow or answerCancel before a look-up that may open a picker, then checks
 * the count of requests, the picker's class, prefill and options, and the rows left in the set.
 * Later tests cover the caller's own conditions, the salesman and operator-right filters, the
 * department tree, batch look-ups by how many stock rows match, and one run through the real
 * supplier picker.
 */
#include "basedatafixture.h"

#include "app/accountsets.h"
#include "basedata/lookups.h"
#include "basedata/pickers.h"
#include "framework/typetree.h"

#include <QtWidgets/QApplication>

namespace {

using basedatatest::BaseDataTest;

// One look-up and the table behind it.
struct Member
{
    // Label shown by SCOPED_TRACE; salesman is kept apart from employee because it shares the
    // employee table but adds its own filter.
    const char *name;
    // The look-up under test, called as (field, value, where, set, params) and expected to return
    // true only when the set ends up holding a chosen row.
    FindOrPickFn lookup;
    const char *table;
    // Primary key column; for bill it is the same column as code, so that table keeps the code in
    // its key.
    const char *key;
    const char *code;
    const char *nameField;
    // Class name the look-up is expected to put in its PickRequest when it falls back to a picker.
    const char *picker;
    bool stops; // stopped rows are neither matched nor offered
};

// Salesman and employee both point at JBEmployee, so SetUp seeds that table once, under the
// employee entry.
const Member members[] = {
    {"employee", FindOrPickEmployee, "JBEmployee", "EmployeeNo", "EmployeeCode", "EmployeeName", "TfrmSelectEmployee", true},
    {"salesman", FindOrPickSalesman, "JBEmployee", "EmployeeNo", "EmployeeCode", "EmployeeName", "TfrmSelectEmployee", true},
    {"supplier", FindOrPickSupplier, "JBSupplier", "SupplierNo", "SupplierCode", "SupplierName", "TfrmSelectSupplier", true},
    {"client", FindOrPickClient, "JBClient", "ClientNo", "ClientCode", "ClientName", "TfrmSelectClient", true},
    {"expense", FindOrPickExpense, "JBExpense", "ExpenseNo", "ExpenseCode", "ExpenseName", "TfrmSelectExpense", false},
    {"account", FindOrPickAccount, "JBAccountDetail", "AccSubjectNo", "AccSubjectCode", "AccSubjectName",
     "TfrmSelectRePay", false},
    {"store", FindOrPickStore, "JBStore", "StoreNo", "StoreCode", "StoreName", "TfrmSelectStore", true},
    {"goods", FindOrPickGoods, "JBGoods", "GoodsNo", "GoodsCode", "GoodsName", "TfrmSelectGoodsOne", true},
    {"card", FindOrPickCard, "QTCards", "CardNo", "CardsCode", "HolderNAme", "TfrmSelectCards", true},
    {"shop", FindOrPickShop, "QTShop", "ShopNo", "ShopCode", "ShopNAme", "TfrmSelectQTShop", false},
    {"cashier", FindOrPickCashier, "QTCashier", "CashierNo", "CashierCode", "CashierName", "TfrmSelectCashier", false},
    {"work centre", FindOrPickWCenter, "JBWCenter", "WCenterNo", "WCenterCode", "WCenterName", "TfrmSelectWCenter", true},
    {"process", FindOrPickProcess, "JBProcess", "ProcessNo", "ProcessCode", "ProcessName", "TfrmSelectProcess", true},
    {"bill", FindOrPickBill, "JBBill", "BillName", "BillName", "Memo", "TfrmSelectTableName", false},
};

// Codes and names that quoting, LIKE patterns and letter case would get wrong.
const QString Code = QStringLiteral("Ab'1%_x");
// Used both as a name to match exactly and, with the code, as text that LIKE would treat as
// wildcards if it were not escaped.
const QString Name = QStringLiteral("甲'乙%_丙");
// Code of the stopped K2 row in every table.
const QString StoppedCode = QStringLiteral("St'0_p");

class LookupTest : public BaseDataTest
{
protected:
    // Seeds K1 (active) and K2 (StopFlag 1) per table, then makes every employee a salesman so the
    // salesman look-up, whose filter includes CountermanFlag = 1, finds the same rows as the
    // employee one.
    void SetUp() override
    {
        BaseDataTest::SetUp();
        for (const Member &m : members) {
            if (QLatin1String(m.name) == QLatin1String("salesman"))
                continue; // the employees' rows
            addRow(m, QStringLiteral("K1"), Code, Name, 0);
            addRow(m, QStringLiteral("K2"), StoppedCode, QStringLiteral("停"), 1);
        }
        exec(QStringLiteral("UPDATE JBEmployee SET CountermanFlag = 1"));
    }
    // Builds the INSERT from the member's column names. When key and code are one column, the code
    // value goes into it and the key argument is not used. StopFlag is written only for tables
    // whose members stop.
    void addRow(const Member &m, const QString &key, const QString &code, const QString &name, int stop)
    {
        const QString table = QString::fromLatin1(m.table);
        const bool sameColumn = QLatin1String(m.key) == QLatin1String(m.code);
        QString columns = QString::fromLatin1(m.key) + QStringLiteral(", ") + QString::fromLatin1(m.nameField);
        QString values = QStringLiteral(":code, :name");
        if (!sameColumn) {
            columns += QStringLiteral(", ") + QString::fromLatin1(m.code);
            values = QStringLiteral(":key, :name, :code");
        }
        if (m.stops) {
            columns += QStringLiteral(", StopFlag");
            values += QStringLiteral(", :stop");
        }
        exec(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(table, columns, values),
             {{QStringLiteral("key"), key}, {QStringLiteral("code"), code}, {QStringLiteral("name"), name},
              {QStringLiteral("stop"), stop}});
    }
    // Expected key after a match: for a table whose key column is its code (bill), the matched K1
    // row's key is Code itself.
    static QString keyOf(const Member &m, const QString &key) { return QLatin1String(m.key) == QLatin1String(m.code) ? Code : key; }
    // Key of the set's first row, or an empty string for an empty set, so an unexpected empty
    // result shows up as a mismatch rather than a failed read.
    static QString keyOf(const Member &m, const DataSet &set)
    {
        return set.isEmpty() ? QString() : set.value(0, set.fieldIndex(QString::fromLatin1(m.key))).toString();
    }

    // The picker service the look-ups reach; ThePickerListsWhatTheLookUpAllows swaps it for the
    // real dialog and puts it back afterwards.
    testsupport::ScriptedPickers pickers;
};

TEST_P(LookupTest, EveryLookUpMatchesExactlyElsePicks)
{
    for (const Member &m : members) {
        // Every failure in the loop is labelled with the member it came from.
        SCOPED_TRACE(m.name);
        const QString code = QString::fromLatin1(m.code);
        const QString picker = QString::fromLatin1(m.picker);
        DataSet set;
        // Request counts are taken before each step because requests() keeps growing across all
        // members in the loop.
        const int requestsBefore = pickers.requests().size();

        // An exact match, letter case aside, by code or by name, without a picker.
        EXPECT_TRUE(m.lookup(code, Code.toUpper(), {}, set, {}));
        // Code upper-cased (for example "AB'1%_X") must still find K1, so the match ignores letter
        // case and treats the quote, % and _ as plain characters.
        EXPECT_EQ(keyOf(m, set), keyOf(m, QStringLiteral("K1")));
        EXPECT_TRUE(m.lookup(QString::fromLatin1(m.nameField), Name, {}, set, {}));
        EXPECT_EQ(keyOf(m, set), keyOf(m, QStringLiteral("K1")));
        // Exact matches, by code or by name, must not open any picker.
        EXPECT_EQ(pickers.requests().size(), requestsBefore);

        // A stopped row is no match; the picker opens on the rows not stopped.
        const int stoppedBefore = pickers.requests().size();
        // For tables with StopFlag the lower-cased stopped code finds nothing, so the picker opens
        // with "a.StopFlag = 0" in its where; cancelling it leaves the set open but empty.
        if (m.stops) {
            pickers.answerCancel();
            EXPECT_FALSE(m.lookup(code, StoppedCode.toLower(), {}, set, {}));
            ASSERT_EQ(pickers.requests().size(), stoppedBefore + 1);
            EXPECT_TRUE(pickers.requests().last().options.value(QStringLiteral("where")).toString().contains(
                QStringLiteral("a.StopFlag = 0")));
            EXPECT_TRUE(set.isActive());
            EXPECT_TRUE(set.isEmpty());
        } else {
            // Tables without StopFlag were seeded without it, so K2 is an ordinary row and is
            // matched directly.
            EXPECT_TRUE(m.lookup(code, StoppedCode.toLower(), {}, set, {}));
            // For bill the key column is the code, so the key read back is StoppedCode rather than
            // "K2".
            EXPECT_EQ(keyOf(m, set), QLatin1String(m.key) == QLatin1String(m.code) ? StoppedCode : QStringLiteral("K2"));
            EXPECT_EQ(pickers.requests().size(), stoppedBefore);
        }

        // A miss: the picker opens with the typed text, and its choice is the row.
        const QString typed = QStringLiteral("zz'%_");
        const int before = pickers.requests().size();
        // The scripted picker answers with returnKeyValue, and the look-up is expected to load
        // that key's row into the set.
        pickers.answerRow({{QStringLiteral("returnKeyValue"), keyOf(m, QStringLiteral("K1"))}});
        EXPECT_TRUE(m.lookup(code, typed, {}, set, {}));
        ASSERT_EQ(pickers.requests().size(), before + 1);
        const PickRequest &asked = pickers.requests().last();
        EXPECT_EQ(asked.picker, picker);
        EXPECT_EQ(asked.prefill, typed);
        // The typed text is passed to the picker as both the code and the name filter, and as its
        // prefill.
        EXPECT_EQ(asked.options.value(QStringLiteral("code")).toString(), typed);
        EXPECT_EQ(asked.options.value(QStringLiteral("name")).toString(), typed);
        ASSERT_EQ(set.recordCount(), 1);
        EXPECT_EQ(keyOf(m, set), keyOf(m, QStringLiteral("K1")));

        // A miss and a cancelled picker: false, the set open without rows.
        pickers.answerCancel();
        EXPECT_FALSE(m.lookup(code, typed, {}, set, {}));
        EXPECT_TRUE(set.isActive());
        EXPECT_TRUE(set.isEmpty());
    }
}

// Checks that the caller's condition and parameters reach both the direct match and the picker,
// next to the table's own filters.
TEST_P(LookupTest, TheCallersConditionAndTheTablesOwnReachMatchAndPicker)
{
    addDepartment(QStringLiteral("D1"), QStringLiteral("01"), QStringLiteral("销售部"));
    addEmployee(QStringLiteral("E3"), QStringLiteral("E3"), QStringLiteral("赵"), QStringLiteral("D1"));
    DataSet set;
    // A condition with an "or" stays apart from the stop condition.
    const QString where = QStringLiteral("a.DepartmentNo = :dept OR a.EmployeeCode = :other");
    // "other" names the stopped employee K2 on purpose: the OR must not let a stopped row through.
    const Params values{{QStringLiteral("dept"), QStringLiteral("D1")}, {QStringLiteral("other"), StoppedCode}};
    // E3 is in D1, so the name matches under the caller's condition without a picker.
    EXPECT_TRUE(FindOrPickEmployee(QStringLiteral("EmployeeName"), QStringLiteral("赵"), where, set, values));
    pickers.answerCancel();
    EXPECT_FALSE(FindOrPickEmployee(QStringLiteral("EmployeeCode"), StoppedCode, where, set, values));
    ASSERT_EQ(pickers.requests().size(), 1);
    const QVariantMap options = pickers.requests().first().options;
    // The caller's condition is wrapped in parentheses before the stop filter is appended, so its
    // OR cannot bypass "a.StopFlag = 0".
    EXPECT_EQ(options.value(QStringLiteral("where")).toString(), QStringLiteral("(") + where + QStringLiteral(") And (a.StopFlag = 0)"));
    EXPECT_EQ(options.value(QStringLiteral("params")).toMap().value(QStringLiteral("dept")).toString(), QStringLiteral("D1"));

    // Salesmen only; and an empty value goes straight to the picker.
    pickers.answerCancel();
    // An empty value skips matching: the picker opens at once with an empty prefill and a where
    // that starts from "1=1" because no condition was given.
    FindOrPickSalesman(QStringLiteral("EmployeeCode"), {}, {}, set);
    EXPECT_EQ(pickers.requests().last().options.value(QStringLiteral("where")).toString(),
              QStringLiteral("1=1 And (a.StopFlag = 0 AND a.CountermanFlag = 1)"));
    EXPECT_EQ(pickers.requests().last().prefill, QString());

    // Clients the operator may not see are no match either.
    exec(QStringLiteral("UPDATE JBClient SET OperatorRight = 'P007P'"));
    addUser(QStringLiteral("002"), QStringLiteral("op"), QStringLiteral("操作员"));
    logIn(QStringLiteral("002"), QStringLiteral("op"), QStringLiteral("操作员"));
    loginContext().ClientRightFilter = GetClientRightFilter(shared(), QStringLiteral("002"), QStringLiteral("op"), false);
    pickers.answerCancel();
    EXPECT_FALSE(FindOrPickClient(QStringLiteral("ClientCode"), Code, {}, set));
    EXPECT_TRUE(pickers.requests().last().options.value(QStringLiteral("where")).toString().contains(QStringLiteral("OperatorRight")));
}

// The department look-up answers false both when cancelled and when a row is picked; only the
// set's contents tell the two apart.
TEST_P(LookupTest, TheDepartmentLookUpFillsTheSetAndAnswersFalse)
{
    addDepartment(QStringLiteral("D1"), QStringLiteral("01"), QStringLiteral("销售部"));
    DataSet set;
    // An empty query gives the set its columns without rows, so the picked department can be added
    // to it.
    set.open(shared(), QStringLiteral("SELECT * FROM JBDepartMent WHERE 1=2"));
    pickers.answerCancel();
    EXPECT_FALSE(FindOrPickDepartment(set));
    EXPECT_TRUE(set.isEmpty());
    // Set beforehand as a selection in the tree picker would set it; after the look-up it must be
    // cleared.
    PickedTypeNo = QStringLiteral("D1");
    pickers.answerRow({{QStringLiteral("TypeNo"), QStringLiteral("D1")}, {QStringLiteral("TypeName"), QStringLiteral("销售部")}});
    EXPECT_FALSE(FindOrPickDepartment(set));
    EXPECT_EQ(values(set, QStringLiteral("DepartmentName")), QStringList{QStringLiteral("销售部")});
    EXPECT_TRUE(PickedTypeNo.isEmpty());
    EXPECT_EQ(pickers.requests().last().picker, QStringLiteral("TfrmDepartMent"));
}

// Stock holds L'01 only in S1 and L_02 in both S1 and S2, so a look-up without a store finds zero,
// one or two rows depending on the lot typed.
TEST_P(LookupTest, BatchLookUpsByHowManyRowsMatch)
{
    addStore(QStringLiteral("S1"), QStringLiteral("001"), QStringLiteral("原料仓"));
    addStore(QStringLiteral("S2"), QStringLiteral("002"), QStringLiteral("成品仓"));
    addGoods(QStringLiteral("G1"), QStringLiteral("10001"), QStringLiteral("钢板"));
    const auto stock = [&](const char *store, const char *lot, const char *inDate, int days) {
        exec(QStringLiteral("INSERT INTO CKCurrStoreDetail (StoreNo, GoodsNo, LotNo, InDate, ValiDay, Quantity) "
                            "VALUES (:s, 'G1', :l, :d, :v, 5)"),
             {{QStringLiteral("s"), QString::fromLatin1(store)}, {QStringLiteral("l"), QString::fromLatin1(lot)},
              {QStringLiteral("d"), QString::fromLatin1(inDate)}, {QStringLiteral("v"), days}});
    };
    stock("S1", "L'01", "2024-03-01", 30);
    stock("S1", "L_02", "2024-04-01", 60);
    stock("S2", "L_02", "2024-04-02", 60);
    DataSet set;

    // No row: FindOrPickLotNo answers false at once, PickLotNo asks.
    EXPECT_FALSE(FindOrPickLotNo(QStringLiteral("L%"), {}, QStringLiteral("G1"), set));
    EXPECT_TRUE(set.isEmpty());
    EXPECT_TRUE(pickers.requests().isEmpty());
    pickers.answerRow({{QStringLiteral("LotNo"), QStringLiteral("L'01")}, {QStringLiteral("InDate"), QStringLiteral("2024-03-01")},
                       {QStringLiteral("ValiDay"), 30}});
    // The picked lot's LotNo, InDate and ValiDay are copied into the set, yet PickLotNo still
    // returns false.
    EXPECT_FALSE(PickLotNo(QStringLiteral("L%"), QStringLiteral("S1"), QStringLiteral("G1"), set));
    ASSERT_EQ(pickers.requests().size(), 1);
    EXPECT_EQ(pickers.requests().first().picker, QStringLiteral("TfrmSelectLotNo"));
    EXPECT_EQ(pickers.requests().first().options.value(QStringLiteral("storeNo")).toString(), QStringLiteral("S1"));
    ASSERT_EQ(set.recordCount(), 1);
    EXPECT_EQ(set.field(QStringLiteral("LotNo")).asString(), QStringLiteral("L'01"));
    EXPECT_EQ(set.field(QStringLiteral("InDate")).asString(), QStringLiteral("2024-03-01"));
    EXPECT_EQ(set.field(QStringLiteral("ValiDay")).asInteger(), 30);

    // One row: both answer true, letter case aside.
    for (auto lookup : {FindOrPickLotNo, PickLotNo}) {
        // "l'01" without a store matches only the S1 row, so both look-ups return true and the set
        // carries S1's store name.
        EXPECT_TRUE(lookup(QStringLiteral("l'01"), {}, QStringLiteral("G1"), set));
        EXPECT_EQ(values(set, QStringLiteral("StoreName")), QStringList{QStringLiteral("原料仓")});
        EXPECT_TRUE(lookup(QStringLiteral("L_02"), QStringLiteral("S2"), QStringLiteral("G1"), set));
    }
    // Neither unique match opened a picker; the one request is still the earlier PickLotNo one.
    EXPECT_EQ(pickers.requests().size(), 1);

    // Two rows: the picker; cancelled, one row with an empty batch.
    for (auto lookup : {FindOrPickLotNo, PickLotNo}) {
        pickers.answerCancel();
        // "L_02" without a store matches both S1 and S2, so the picker opens prefilled with it.
        // Once cancelled, the set holds one row with an empty lot and a ValiDay of 0.
        EXPECT_FALSE(lookup(QStringLiteral("L_02"), {}, QStringLiteral("G1"), set));
        ASSERT_EQ(set.recordCount(), 1);
        EXPECT_EQ(set.field(QStringLiteral("LotNo")).asString(), QString());
        EXPECT_EQ(set.field(QStringLiteral("ValiDay")).asInteger(), 0);
        EXPECT_EQ(pickers.requests().last().prefill, QStringLiteral("L_02"));
    }
}

TEST_P(LookupTest, ThePickerListsWhatTheLookUpAllows)
{
    // The real picker, driven as the operator would.
    loadCatalogue();
    // members[2] is the supplier. K3 is stopped; K4 differs from the typed text where it has a
    // "%", which shows whether "%" is matched as a wildcard; K5 should match.
    addRow(members[2], QStringLiteral("K3"), QStringLiteral("ab'1%zz"), QStringLiteral("另一"), 1);
    addRow(members[2], QStringLiteral("K4"), QStringLiteral("ab'1xzz"), QStringLiteral("又一"), 0);
    addRow(members[2], QStringLiteral("K5"), QStringLiteral("ab'1%yy"), QStringLiteral("再一"), 0);
    // With no scripted pickers installed, the look-up opens the real TfrmSelectSupplier dialog,
    // which whenModal drives.
    services::setPickers(nullptr);
    QStringList listed;
    whenModal([&] {
        auto *picker = qobject_cast<TfrmSelectSupplier *>(QApplication::activeModalWidget());
        ASSERT_NE(picker, nullptr);
        listed = values(picker->dtsSelect, QStringLiteral("SupplierCode"));
        // Sorted because the dialog's row order is not what is being tested.
        listed.sort();
        ASSERT_TRUE(picker->dtsSelect.locate(QStringLiteral("SupplierCode"), {QStringLiteral("ab'1%yy")}));
        picker->suibtSelectClick();
    });
    DataSet set;
    // "AB'1%" is not an exact code, so the dialog opens, and the K5 row selected in it becomes the
    // result.
    EXPECT_TRUE(FindOrPickSupplier(QStringLiteral("SupplierCode"), QStringLiteral("AB'1%"), {}, set));
    // "%" matched as typed, the stopped row left out.
    EXPECT_EQ(listed, (QStringList{Code, QStringLiteral("ab'1%yy")}));
    EXPECT_EQ(values(set, QStringLiteral("SupplierNo")), QStringList{QStringLiteral("K5")});
    services::setPickers(&pickers);
}

JY_BOTH_ENGINES(LookupTest);

} // namespace
