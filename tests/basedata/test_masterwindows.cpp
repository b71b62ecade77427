/*
 * Drives master-data windows as an operator would: typing into editors, clicking buttons, and
 * checking the messages raised and the rows stored. whenModal queues a lambda to run once a modal
 * dialog opens, so it is set up before the call that opens that dialog (bAddExecute, bEditExecute
 * or a button click). List windows reach their edit dialog through frmSRootSet and tree windows
 * through frmTypeEdit, which the tests cast to the concrete class. Expected rows are read back
 * with SQL "||" concatenation, so one string checks several columns at once.
 */
#include "basedatafixture.h"

#include "basedata/categorytrees.h"
#include "basedata/frmbrandedit.h"
#include "basedata/frmbrandinfo.h"
#include "basedata/frmcardsinfoedit.h"
#include "basedata/frmemployeeedit.h"
#include "basedata/frmemployeeinfo.h"
#include "basedata/frmshopinfoedit.h"
#include "basedata/frmstoreedit.h"
#include "framework/dbcontrols.h"
#include "framework/typetree.h"

#include <QtCore/QDate>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTreeWidget>

namespace {

using basedatatest::BaseDataTest;

class MasterWindowTest : public BaseDataTest
{
protected:
    void SetUp() override
    {
        BaseDataTest::SetUp();
        loadCatalogue();
    }
    // QLineEdit::setText emits textChanged but not textEdited, so the signal is emitted by hand
    // for handlers that only listen to textEdited.
    static void type(QLineEdit *edit, const QString &text)
    {
        edit->setText(text);
        Q_EMIT edit->textEdited(text);
    }
    // A dialog opened by hand as its list would open it.
    static void openForAdd(TfrmRootSet &dialog, const QString &table, const QString &key, const QString &sql)
    {
        dialog.strTableName = table;
        dialog.strTableKey = key;
        dialog.strBaseSQL = sql;
        dialog.intEdit = 1;
        dialog.show();
    }
    // First column of the first row, as a string.
    QString one(const QString &sql) { return shared().scalar(sql).toString(); }
};

TEST_P(MasterWindowTest, EmployeesByDepartmentAndTheirDialog)
{
    addDepartment(QStringLiteral("11110001"), QStringLiteral("001"), QStringLiteral("生产部"));
    // 11110002 is a child of 11110001, so clicking the production department must also list E2.
    addDepartment(QStringLiteral("11110002"), QStringLiteral("002"), QStringLiteral("车间"), QStringLiteral("11110001"));
    addDepartment(QStringLiteral("11110003"), QStringLiteral("003"), QStringLiteral("销售部"));
    addEmployee(QStringLiteral("E1"), QStringLiteral("E1"), QStringLiteral("周强"), QStringLiteral("11110001"));
    addEmployee(QStringLiteral("E2"), QStringLiteral("E2"), QStringLiteral("吴磊"), QStringLiteral("11110002"));
    addEmployee(QStringLiteral("E3"), QStringLiteral("E3"), QStringLiteral("李娜"), QStringLiteral("11110003"));
    exec(QStringLiteral("INSERT INTO QTShop (ShopNo, ShopCode, ShopNAme) VALUES ('S1', 'S1', '一号店')"));

    TfrmEmployeeInfo list;
    list.show();
    EXPECT_EQ(list.tvType->topLevelItem(0)->text(0), QStringLiteral("部门"));
    // A department lists its own employees and those of the departments below it.
    QTreeWidgetItem *production = list.tvType->topLevelItem(0)->child(0);
    ASSERT_EQ(production->text(0), QStringLiteral("生产部"));
    list.TypeTreeClick(production);
    QStringList codes = values(list.dtsBaseData, QStringLiteral("EmployeeCode"));
    codes.sort();
    EXPECT_EQ(codes, (QStringList{QStringLiteral("E1"), QStringLiteral("E2")}));

    // The list creates its own edit dialog; the test reaches it through frmSRootSet to fill it in
    // when it opens modally.
    auto *dialog = static_cast<TfrmEmployeeEdit *>(list.frmSRootSet);
    whenModal([&] {
        // A new employee: the department clicked, salesman and attendance ticked.
        EXPECT_EQ(dialog->suiDepartment.edit->text(), QStringLiteral("生产部"));
        EXPECT_TRUE(dialog->suidbCountermanFlag->isChecked());
        EXPECT_TRUE(dialog->suidbIsKq->isChecked());
        type(dialog->suidbEmployeeName, QStringLiteral("新人"));
        dialog->suibtSaveClick();
    });
    list.bAddExecute();
    EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("保存成功")});
    // Expected new employee: key 1111000001, code 001, the clicked department, and the salesman
    // and attendance flags both 1.
    EXPECT_EQ(column(QStringLiteral("SELECT EmployeeNo || EmployeeCode || DepartmentNo || CountermanFlag || IsKq "
                                    "FROM JBEmployee WHERE EmployeeName = '新人'")),
              QStringList{QStringLiteral("1111000001" "001" "11110001" "1" "1")});

    // A shop assistant needs a shop and a counter.
    messages.clear();
    // A shop assistant with a shop but no counter is refused; closing then asks whether to quit
    // unsaved, which answerYes accepts, so nothing is stored.
    whenModal([&] {
        type(dialog->suidbEmployeeName, QStringLiteral("导购"));
        dialog->suidbQTEmployeeFlag->click();
        dialog->suidbShopNo->setCurrentIndex(0);
        // setCurrentIndex alone does not emit activated, so it is emitted to run the dialog's
        // handler for a user choice.
        Q_EMIT dialog->suidbShopNo->activated(0);
        dialog->suibtSaveClick();
        messages.answerYes();
        dialog->close();
    });
    list.bAddExecute();
    EXPECT_EQ(messages.texts(), (QStringList{QStringLiteral("导购员所属柜组不能为空"), QStringLiteral("基本资料未保存,是否要退出吗？")}));
    EXPECT_TRUE(column(QStringLiteral("SELECT 1 FROM JBEmployee WHERE EmployeeName = '导购'")).isEmpty());

    // The department button opens the department tree as a picker.
    testsupport::ScriptedPickers pickers;
    pickers.answerRow({{QStringLiteral("TypeNo"), QStringLiteral("11110003")}, {QStringLiteral("TypeName"), QStringLiteral("销售部")}});
    // Puts the cursor on E2 so bEditExecute opens E2's dialog.
    ASSERT_TRUE(list.dtsBaseData.locate(QStringLiteral("EmployeeCode"), {QStringLiteral("E2")}));
    messages.clear();
    whenModal([&] {
        dialog->suiDepartment.button->click();
        EXPECT_EQ(dialog->suiDepartment.edit->text(), QStringLiteral("销售部"));
        dialog->suibtSaveClick();
    });
    list.bEditExecute();
    EXPECT_EQ(pickers.requests().first().picker, QStringLiteral("TfrmDepartMent"));
    EXPECT_EQ(one(QStringLiteral("SELECT DepartmentNo FROM JBEmployee WHERE EmployeeNo = 'E2'")), QStringLiteral("11110003"));
}

TEST_P(MasterWindowTest, WarehouseAndBrandDialogs)
{
    addEmployee(QStringLiteral("E1"), QStringLiteral("008"), QStringLiteral("刘洋"));
    testsupport::ScriptedPickers pickers;
    TfrmStoreEdit store;
    openForAdd(store, QStringLiteral("JBStore"), QStringLiteral("StoreNo"), QStringLiteral("SELECT a.*, e.EmployeeName FROM JBStore a "
                                                                                            "LEFT JOIN JBEmployee e ON e.EmployeeNo = a.EmployeeNo WHERE 1=2"));
    // A new warehouse starts with MrpFlag 1.
    EXPECT_EQ(store.dtsBaseInfo.field(QStringLiteral("MrpFlag")).asInteger(), 1);
    // The keeper: the employee picker at once, over employees not stopped.
    pickers.answerRow({{QStringLiteral("returnKeyValue"), QStringLiteral("E1")}});
    store.suiEmployee.button->click();
    // The employee button opens the picker straight away, with no typed text, over employees that
    // are not stopped.
    EXPECT_EQ(pickers.requests().first().options.value(QStringLiteral("where")).toString(), QStringLiteral("1=1 And (a.StopFlag = 0)"));
    EXPECT_EQ(store.suiEmployee.edit->text(), QStringLiteral("刘洋"));
    // Saved before the name is typed, to provoke the empty-name message first.
    store.suibtSaveClick();
    type(store.suidbStoreName, QStringLiteral("成品仓"));
    store.suibtSaveClick();
    EXPECT_EQ(messages.texts(), (QStringList{QStringLiteral("仓库名称不能为空"), QStringLiteral("保存成功")}));
    EXPECT_EQ(column(QStringLiteral("SELECT StoreNo || StoreCode || EmployeeNo || MrpFlag FROM JBStore")),
              QStringList{QStringLiteral("1111000001" "001" "E1" "1")});

    // Brands: the code is typed; a duplicate and a brand in use are refused.
    exec(QStringLiteral("INSERT INTO JBBrand (BrandNo, BrandCode, BrandName) VALUES ('B1', 'JY', '钧岳')"));
    addGoods(QStringLiteral("G1"), QStringLiteral("10001"), QStringLiteral("泵"));
    exec(QStringLiteral("UPDATE JBGoods SET BrandNo = 'B1'"));
    TfrmBrandInfo brands;
    brands.show();
    auto *dialog = static_cast<TfrmBrandEdit *>(brands.frmSRootSet);
    messages.clear();
    whenModal([&] {
        type(dialog->suidbBrandName, QStringLiteral("华力"));
        dialog->suibtSaveClick();
        // "jy" is refused as a duplicate of the existing "JY", so the code check ignores letter
        // case.
        type(dialog->suidbBrandCode, QStringLiteral("jy"));
        dialog->suibtSaveClick();
        type(dialog->suidbBrandCode, QStringLiteral("HL"));
        dialog->suibtSaveClick();
    });
    brands.bAddExecute();
    EXPECT_EQ(messages.texts(), (QStringList{QStringLiteral("品牌编号不能为空"), QStringLiteral("保存失败，已存在相同编号"),
                                             QStringLiteral("保存成功")}));
    messages.clear();
    // Queued for the delete confirmation; the delete is still refused because goods G1 uses brand
    // B1.
    messages.answerYes();
    ASSERT_TRUE(brands.dtsBaseData.locate(QStringLiteral("BrandCode"), {QStringLiteral("JY")}));
    brands.bDeleteOrderExecute();
    EXPECT_EQ(messages.lastText(), QStringLiteral("该记录可能已经发生业务关系！，不能删除"));
}

TEST_P(MasterWindowTest, CategoryTreesAddPickAndGuardTheSystemsSubjects)
{
    // Adding under the root of an empty table, then picking the new category.
    TfrmDepartMent tree;
    tree.show();
    EXPECT_EQ(tree.windowTitle(), QStringLiteral("部门资料"));
    // On an empty table the only item is the root, so the new department is added directly under
    // it.
    tree.suitreeBase->setCurrentItem(tree.suitreeBase->topLevelItem(0));
    whenModal([&] {
        type(tree.frmTypeEdit->suidnName, QStringLiteral("财务部"));
        tree.frmTypeEdit->suibtSaveClick();
    });
    tree.bAddExecute();
    // The first department gets key 11110001, code 001, and an AutoCode equal to its key, since it
    // sits under the root.
    EXPECT_EQ(column(QStringLiteral("SELECT DepartmentNo || DepartmentCode || AutoCode FROM JBDepartMent")),
              QStringList{QStringLiteral("11110001" "001" "11110001")});
    QTreeWidgetItem *added = tree.suitreeBase->topLevelItem(0)->child(0);
    EXPECT_EQ(nodeData(added).SonID.toString(), QStringLiteral("11110001"));
    tree.suitreeBase->setCurrentItem(added);
    // Picking writes the node's key and name to PickedTypeNo and PickedTypeName and hides the tree
    // window.
    tree.ReturnSelectedType();
    EXPECT_EQ(PickedTypeNo + PickedTypeName, QStringLiteral("11110001财务部"));
    EXPECT_FALSE(tree.isVisible());

    // Accounting subjects: the system's own stay; a subject keeps its note.
    exec(QStringLiteral("INSERT INTO JBAccountObj (TypeNo, TypeCode, TypeName, AutoCode, SysFlag) "
                        "VALUES ('11110001', '1001', '货币资金', '11110001', 1)"));
    TfrmAccountObj subjects;
    subjects.show();
    QTreeWidgetItem *money = subjects.suitreeBase->topLevelItem(0)->child(0);
    subjects.suitreeBase->setCurrentItem(money);
    // Both edit and delete are refused for a subject with SysFlag 1, each with its own message and
    // no dialog.
    subjects.bEditExecute();
    subjects.bDeleteOrderExecute();
    EXPECT_EQ(messages.texts(), (QStringList{QStringLiteral("该科目系统默认,不能修改!"), QStringLiteral("该科目系统默认,不能删除!")}));
    auto *node = static_cast<TfrmAccountObjEdit *>(subjects.frmTypeEdit);
    whenModal([&] {
        type(node->suidnName, QStringLiteral("现金"));
        node->suidbMemo->setPlainText(QStringLiteral("库存现金"));
        node->suibtSaveClick();
    });
    // Adds under the selected system subject, so the new AutoCode is the parent's 11110001
    // followed by 11110002, and the memo is stored with it.
    subjects.bAddExecute();
    EXPECT_EQ(column(QStringLiteral("SELECT AutoCode || Memo FROM JBAccountObj WHERE TypeName = '现金'")),
              QStringList{QStringLiteral("1111000111110002库存现金")});
}

TEST_P(MasterWindowTest, RetailDialogsCheckTheirFields)
{
    TfrmShopInfoEdit shop;
    openForAdd(shop, QStringLiteral("QTShop"), QStringLiteral("ShopNo"), QStringLiteral("SELECT * FROM QTShop WHERE 1=1"));
    // Nine characters, one more than the eight a shop code may have.
    type(shop.suidbShopCode, QStringLiteral("123456789"));
    shop.suibtSaveClick();
    type(shop.suidbShopCode, QStringLiteral("12345678"));
    // Code and name are now valid, so the next refusal is for the missing shop warehouse.
    type(shop.suidbShopNAme, QStringLiteral("一号店"));
    shop.suibtSaveClick();
    EXPECT_EQ(messages.texts(), (QStringList{QStringLiteral("店代码长度不能大于8"), QStringLiteral("店仓库不能为空")}));

    messages.clear();
    TfrmCardsInfoEdit card;
    openForAdd(card, QStringLiteral("QTCards"), QStringLiteral("CardNo"), QStringLiteral("SELECT * FROM QTCards WHERE 1=1"));
    // A new card defaults its send date to today and its sending operator to the logged-in
    // operator's name.
    EXPECT_EQ(card.suidbSendDate->text(), QDate::currentDate().toString(Qt::ISODate));
    EXPECT_EQ(card.dtsBaseInfo.field(QStringLiteral("SendOperator")).asString(), QStringLiteral("系统管理员"));
    type(card.suidbCardsCode, QStringLiteral("VIP001"));
    card.suidbCardType->setCurrentText(QStringLiteral("储值卡"));
    card.suidbSalesType->setCurrentText(QStringLiteral("固定折扣"));
    // A start date one day before the send date is refused; with today's date the next refusal is
    // for the empty discount rate, and then for a rate of 0.
    type(card.suidbBeginDate, QDate::currentDate().addDays(-1).toString(Qt::ISODate));
    card.suibtSaveClick();
    type(card.suidbBeginDate, QDate::currentDate().toString(Qt::ISODate));
    card.suibtSaveClick();
    type(card.suidbDiscount, QStringLiteral("0"));
    card.suibtSaveClick();
    EXPECT_EQ(messages.texts(), (QStringList{QStringLiteral("有效日期不能小于发卡日期！"), QStringLiteral("折扣率不能为空！"),
                                             QStringLiteral("折扣率必须大于0！")}));
    EXPECT_EQ(messages.shown().last().caption, QStringLiteral("提示"));
    // Another way of favouring the card drops the rate.
    card.suidbSalesType->setCurrentIndex(0);
    // Emitted by hand as in a user choice; choosing the first sales type clears Discount, so the
    // save that follows passes the rate checks.
    Q_EMIT card.suidbSalesType->activated(0);
    EXPECT_TRUE(card.dtsBaseInfo.field(QStringLiteral("Discount")).isNull());
    messages.clear();
    card.suibtSaveClick();
    EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("保存成功")});
    // The saved card gets key 1111000001, keeps the chosen card type, and starts with Amount 0.
    EXPECT_EQ(column(QStringLiteral("SELECT CardNo || CardType FROM QTCards WHERE Amount = 0")),
              QStringList{QStringLiteral("1111000001储值卡")});
}

JY_BOTH_ENGINES(MasterWindowTest);

} // namespace
