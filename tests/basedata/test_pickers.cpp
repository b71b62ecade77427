/*
 * Checks base-data wiring and the picker dialogs. The menu test crosses mainMenuDefs with the
 * windows that basedata::registerWindows puts into a WindowRegistry. The lot test reads back the
 * conditions LotListQuery appends after "WHERE 1=1" and the values it binds. PickerTest loads the
 * catalogue and then drives several dialogs: the multi-row goods and employee pickers through
 * their rowChosen signal, the buttons of the single pickers, the expense picker's starting branch,
 * and the batch picker's query and OK checks.
 */
#include "basedatafixture.h"

#include "app/mainmenu.h"
#include "app/windowregistry.h"
#include "basedata/frmselectlotno.h"
#include "basedata/pickers.h"
#include "basedata/registerwindows.h"
#include "platform/datagrid.h"

#include <QtGui/QKeyEvent>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTreeWidget>

namespace {

using basedatatest::BaseDataTest;

TEST(BaseDataMenu, TheItemsOfTheBaseDataWindowsAreAvailable)
{
    WindowRegistry registry;
    basedata::registerWindows(registry);
    QStringList items;
    // Only plain items whose window is registered count, and sorting makes the result independent
    // of menu order.
    for (const MenuItemDef &def : mainMenuDefs())
        if (def.kind == MenuItemDef::Item && registry.contains(def.window))
            items << def.name;
    items.sort();
    EXPECT_EQ(items, (QStringList{QStringLiteral("NBrand"), QStringLiteral("NJBAccount"), QStringLiteral("NJBClientType"),
                                  QStringLiteral("NJBCompany"), QStringLiteral("NJBDepartment"), QStringLiteral("NJBEmployee"),
                                  QStringLiteral("NJBExpenseType"), QStringLiteral("NJBGoodsType"), QStringLiteral("NJBStore"),
                                  QStringLiteral("NJBSupplierType"), QStringLiteral("NQTEmployee")}));
}

TEST(LotQueryRule, EveryNarrowingIsABoundValue)
{
    struct Case
    {
        LotQuery query;
        const char *conditions; // what follows "WHERE 1=1"
        QStringList values;
    };
    // LotQuery is filled by position: store, goods, lot text, validity days, from date, to date,
    // then the exact-lot flag. A lot text is wrapped in % with its own % and _ escaped by a
    // backslash, and a quote stays as data. Validity text is trimmed. A validity or date that does
    // not parse adds no condition at all, so "2024-02-30" drops only the upper bound.
    const Case cases[] = {
        {{}, "", {}},
        {{QStringLiteral("S1"), QStringLiteral("G1")}, " AND a.StoreNo = :store AND a.GoodsNo = :goods",
         {QStringLiteral("S1"), QStringLiteral("G1")}},
        {{{}, {}, QStringLiteral("a%_'b")}, " AND lower(a.LotNo) LIKE lower(:lot) ESCAPE '\\'",
         {QStringLiteral("%a\\%\\_'b%")}},
        {{{}, {}, QStringLiteral("L1"), {}, {}, {}, true}, " AND lower(a.LotNo) = lower(:lot)", {QStringLiteral("L1")}},
        {{{}, {}, {}, QStringLiteral(" 30 ")}, " AND a.ValiDay = :vali", {QStringLiteral("30")}},
        {{{}, {}, {}, QStringLiteral("30; DROP TABLE JBStore")}, "", {}},
        {{{}, {}, {}, {}, QStringLiteral("2024-01-01"), QStringLiteral("2024-02-30")}, " AND a.InDate >= :fromDate",
         {QStringLiteral("2024-01-01")}},
        {{{}, {}, {}, {}, QStringLiteral("x"), QStringLiteral("2024-03-31")}, " AND a.InDate <= :toDate",
         {QStringLiteral("2024-03-31")}},
    };
    for (const Case &c : cases) {
        const LotListSql q = LotListQuery(c.query);
        const QString head = QStringLiteral("WHERE 1=1");
        // The part compared is everything after the head, minus the fixed ORDER BY tail. For store
        // S1 and goods G1 that is " AND a.StoreNo = :store AND a.GoodsNo = :goods", with S1 and G1
        // bound in that order.
        const QString conditions = q.sql.mid(q.sql.indexOf(head) + head.size()).remove(QStringLiteral(" ORDER BY a.InDate, a.LotNo"));
        EXPECT_EQ(conditions, QString::fromLatin1(c.conditions));
        QStringList bound;
        for (const Param &p : q.params)
            bound << p.value.toString();
        EXPECT_EQ(bound, c.values);
    }
}

class PickerTest : public BaseDataTest
{
protected:
    void SetUp() override
    {
        BaseDataTest::SetUp();
        loadCatalogue();
    }
    // Select without Clear adds the row to what is already selected, so repeated calls build a
    // multi-row selection in call order.
    static void select(DataGrid *grid, int row)
    {
        grid->selectionModel()->select(grid->model()->index(row, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
};

TEST_P(PickerTest, MultiRowPickersHandOnEverySelectedRowInOrder)
{
    // Goods i gets key 111100000i and code 1000i. After sorting by GoodsCode, grid row r therefore
    // holds key 111100000(r+1).
    for (int i = 1; i <= 4; ++i)
        addGoods(QStringLiteral("111100000%1").arg(i), QStringLiteral("1000%1").arg(i), QStringLiteral("商品%1").arg(i));
    TfrmSelectGoods goods;
    QList<QPair<int, qint64>> sent;
    QObject::connect(&goods, &TfrmSelectMulti::rowChosen, &goods, [&](int message, qint64 key, int flag) {
        EXPECT_EQ(flag, 1);
        sent.append({message, key});
    });
    goods.show();
    goods.dtsSelect.setSort(QStringLiteral("GoodsCode ASC"));
    // Rows 2, 0 and 3 are selected in that order, and the signals come out in the same order, with
    // keys ending 3, 1 and 4 rather than grid order. Each signal carries message 2136 and flag 1,
    // and chosenRows keeps the same order.
    for (int row : {2, 0, 3})
        select(goods.dbgSelect, row);
    goods.suibtSelectClick();
    EXPECT_EQ(sent, (QList<QPair<int, qint64>>{{2136, 1111000003}, {2136, 1111000001}, {2136, 1111000004}}));
    EXPECT_EQ(goods.chosenRows.size(), 3);
    EXPECT_EQ(goods.chosenRows.first().value(QStringLiteral("GoodsName")).toString(), QStringLiteral("商品3"));
    EXPECT_TRUE(goods.blnSelect);
    EXPECT_FALSE(goods.isVisible());

    // Double-clicking a department hands on its employees and those below it.
    addDepartment(QStringLiteral("11110001"), QStringLiteral("001"), QStringLiteral("生产部"));
    addDepartment(QStringLiteral("11110002"), QStringLiteral("002"), QStringLiteral("车间"), QStringLiteral("11110001"));
    addDepartment(QStringLiteral("11110003"), QStringLiteral("003"), QStringLiteral("销售部"));
    addEmployee(QStringLiteral("1111000001"), QStringLiteral("001"), QStringLiteral("周强"), QStringLiteral("11110001"));
    addEmployee(QStringLiteral("1111000002"), QStringLiteral("002"), QStringLiteral("吴磊"), QStringLiteral("11110002"));
    addEmployee(QStringLiteral("1111000003"), QStringLiteral("003"), QStringLiteral("李娜"), QStringLiteral("11110003"));
    TfrmselectMutilEmploy employees;
    QList<qint64> keys;
    QObject::connect(&employees, &TfrmSelectMulti::rowChosen, &employees, [&](int message, qint64 key, int) {
        EXPECT_EQ(message, 2137);
        keys << key;
    });
    employees.show();
    // The first child under the tree root is the first department added. The employee of its
    // sub-department is handed on too, while the other top department's employee is not.
    QTreeWidgetItem *production = employees.suiTreeSelect->topLevelItem(0)->child(0);
    employees.suiTreeSelectClick(production);
    Q_EMIT employees.suiTreeSelect->itemDoubleClicked(production, 0);
    // The keys are sorted because only which employees are handed on is checked, not their order.
    std::sort(keys.begin(), keys.end());
    EXPECT_EQ(keys, (QList<qint64>{1111000001, 1111000002}));
}

TEST_P(PickerTest, ButtonsAndStartingBranchOfTheSinglePickers)
{
    TfrmSelectClient client;
    TfrmSelectTableName bills;
    // The client picker offers Add but hides Edit, while the bill-table picker hides both buttons.
    EXPECT_TRUE(client.suibtEdit->isHidden());
    EXPECT_FALSE(client.suibtAdd->isHidden());
    EXPECT_TRUE(bills.suibtAdd->isHidden() && bills.suibtEdit->isHidden());

    // The expense picker opens on the income or the expense branch.
    exec(QStringLiteral("INSERT INTO JBExpenseType (TypeNo, TypeCode, TypeName, ParentNo, AutoCode) VALUES "
                        "('11110001', '001', '收入类', '0', '11110001'), ('11110002', '002', '支出类', '0', '11110002')"));
    exec(QStringLiteral("INSERT INTO JBExpense (ExpenseNo, ExpenseCode, ExpenseName, TypeNo) VALUES "
                        "('1', '101', '废料收入', '11110001'), ('2', '201', '运输费', '11110002')"));
    // ExpenseIsIncome is set before each picker is built and shown. The tree opens on the matching
    // top-level type, and the list holds only that type's expense.
    for (const bool income : {true, false}) {
        ExpenseIsIncome = income;
        TfrmSelectExpense expense;
        expense.show();
        EXPECT_EQ(expense.suiTreeSelect->currentItem()->text(0), income ? QStringLiteral("收入类") : QStringLiteral("支出类"));
        EXPECT_EQ(values(expense.dtsSelect, QStringLiteral("ExpenseName")),
                  QStringList{income ? QStringLiteral("废料收入") : QStringLiteral("运输费")});
    }
    // The flag is global and outlives this test, so it is put back to false.
    ExpenseIsIncome = false;
}

TEST_P(PickerTest, TheBatchPickerChoosesABatch)
{
    addStore(QStringLiteral("S1"), QStringLiteral("001"), QStringLiteral("原料仓"));
    addGoods(QStringLiteral("G1"), QStringLiteral("10001"), QStringLiteral("钢板"));
    exec(QStringLiteral("INSERT INTO CKCurrStoreDetail (StoreNo, GoodsNo, LotNo, InDate, ValiDay, Quantity) VALUES "
                        "('S1', 'G1', 'A-1', '2024-01-10', 30, 5), ('S1', 'G1', 'A-2', '2024-02-10', 60, 7), "
                        "('S1', 'G1', '', '2024-03-10', 0, 1)"));
    TfrmSelectLotNo picker;
    picker.strStoreNo = QStringLiteral("S1");
    picker.strGoosNo = QStringLiteral("G1");
    picker.show();
    // Rows come in InDate order, and the lot with an empty LotNo comes last.
    EXPECT_EQ(values(picker.dtsSelect, QStringLiteral("LotNo")), (QStringList{QStringLiteral("A-1"), QStringLiteral("A-2"), QString()}));

    // Validity 60 keeps only A-2. With validity cleared, the range from 2024-02-01 to 2024-03-31
    // keeps A-2 and the lot dated 2024-03-10.
    picker.edtValiDay->setText(QStringLiteral("60"));
    picker.btQueryClick();
    EXPECT_EQ(values(picker.dtsSelect, QStringLiteral("LotNo")), QStringList{QStringLiteral("A-2")});
    picker.edtValiDay->clear();
    picker.edtBeginDate->setText(QStringLiteral("2024-02-01"));
    picker.edtEndDate->setText(QStringLiteral("2024-03-31"));
    picker.btQueryClick();
    EXPECT_EQ(values(picker.dtsSelect, QStringLiteral("LotNo")), (QStringList{QStringLiteral("A-2"), QString()}));

    // OK on the row with no lot number is refused with a message and leaves BlnSelect false. On
    // A-2, OK copies the lot, its InDate and its validity into the picker's result fields.
    picker.dtsSelect.last();
    picker.btOKClick();
    EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("请选择批号！")});
    EXPECT_FALSE(picker.BlnSelect);
    picker.dtsSelect.first();
    picker.btOKClick();
    EXPECT_TRUE(picker.BlnSelect);
    EXPECT_EQ(picker.strSelectLotNo, QStringLiteral("A-2"));
    EXPECT_EQ(picker.dtSelectInDate, QDate(2024, 2, 10));
    EXPECT_EQ(picker.intSelectValiDay, 60);
}

JY_BOTH_ENGINES(PickerTest);

} // namespace
