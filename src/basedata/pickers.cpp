/*
 * Builds the entity pickers from a table of PickerConfig records. Each constructor passes its
 * component name to TfrmSelect and copies its record into the picker's fields through configure;
 * it may also attach an edit dialog or hide buttons. The client picker narrows its condition by
 * the operator's client filter before the base set-up, and the expense picker opens on an income
 * or expense branch. TfrmSelectMulti lets the grid select several rows and, on confirm, walks them
 * through the data set, collecting and signalling each one. It then restores the current row and
 * closes, and runMultiSelect returns the collected rows.
 */
#include "basedata/pickers.h"

#include "app/logincontext.h"
#include "basedata/frmemployeeedit.h"
#include "basedata/frmstoreedit.h"
#include "basedata/frmcardsinfoedit.h"
#include "basedata/frmcashieredit.h"
#include "basedata/frmshopinfoedit.h"
#include "framework/conditions.h"
#include "framework/formparts.h"
#include "platform/datagrid.h"
#include "platform/dataset.h"

#include <QtGui/QKeyEvent>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTreeWidget>

namespace {

// What sets one picker apart from the others.
struct PickerConfig
{
    const char *component;
    // UTF-16 text, set as the window title.
    const char16_t *caption;
    // The name of the catalogue text that lists the rows, not SQL itself.
    const char *sql;
    const char *key;
    const char *code;
    const char *name;
    // The module whose rights govern adding and editing; null leaves strRightModuleNo empty.
    const char *rightModule = nullptr;
    // The catalogue text used for adding and editing; only clients, suppliers and goods give one.
    const char *addEditSql = nullptr;
    // The category tree, built in one pass or by parent links.
    const char *typeTable = nullptr;
    const char *typeNo = nullptr;
    const char *typeCode = nullptr;
    const char *typeName = nullptr;
    // Left as the base's own caption when null.
    const char16_t *rootCaption = nullptr;
    bool byParent = false;
};

// Null gives a null QString, so optional fields may stay null in a record.
QString latin(const char *text)
{
    return text ? QString::fromLatin1(text) : QString();
}

// Employees are grouped under the department tree, which is built by parent links.
const PickerConfig employeePicker{"frmSelectEmployee", u"选择员工", "SQLSelectEmployee", "EmployeeNo", "EmployeeCode",
                                  "EmployeeName", "frmEmployeeInfo", nullptr, "JBDepartMent", "DepartmentNo",
                                  "DepartmentCode", "DepartmentName", u"部门类别", true};
// Same as the employee picker apart from its component name and root caption.
const PickerConfig multiEmployeePicker{"frmselectMutilEmploy", u"选择员工", "SQLSelectEmployee", "EmployeeNo",
                                       "EmployeeCode", "EmployeeName", "frmEmployeeInfo", nullptr, "JBDepartMent",
                                       "DepartmentNo", "DepartmentCode", "DepartmentName", u"部门", true};
// Clients are grouped by client type, and the tree is built in one pass.
const PickerConfig clientPicker{"frmSelectClient", u"选择客户", "SQLSelectClient", "ClientNo", "ClientCode",
                                "ClientName", "frmClientInfo", "SQLClient", "JBClientType", "TypeNo", "TypeCode",
                                "TypeName", u"客户类别"};
const PickerConfig supplierPicker{"frmSelectSupplier", u"选择供应商", "SQLSelectSupplier", "SupplierNo",
                                  "SupplierCode", "SupplierName", "frmSupplierInfo", "SQLSupplier", "JBSupplierType",
                                  "SupplierTypeNo", "SupplierTypeCode", "SupplierTypeName", u"供应商类别"};
const PickerConfig rePayPicker{"frmSelectRePay", u"选择结算帐户", "SQLSelectRePay", "AccSubjectNo", "AccSubjectCode",
                               "AccSubjectName", "frmRePayTypeInfo"};
const PickerConfig storePicker{"frmSelectStore", u"选择仓库", "SQLSelectStore", "StoreNo", "StoreCode", "StoreName",
                               "frmStoreInfo"};
const PickerConfig expensePicker{"frmSelectExpense", u"选择费用/收入项目", "SQLSelectExpense", "ExpenseNo",
                                 "ExpenseCode", "ExpenseName", "frmExpenseInfo", nullptr, "JBExpenseType", "TypeNo",
                                 "TypeCode", "TypeName", u"项目类别", true};
// Goods are added and changed in the goods list only.
const PickerConfig goodsOnePicker{"frmSelectGoodsOne", u"选择商品", "SQLSelectGoods", "GoodsNo", "GoodsCode",
                                  "GoodsName", nullptr, "SQLGoods", "JBGoodsType", "GoodsTypeNo", "GoodsTypeCode",
                                  "GoodsTypeName", u"商品类别"};
// Unlike goodsOnePicker, this one names frmGoodsInfo as its rights module.
const PickerConfig goodsPicker{"frmSelectGoods", u"选择商品", "SQLSelectGoods", "GoodsNo", "GoodsCode", "GoodsName",
                               "frmGoodsInfo", "SQLGoods", "JBGoodsType", "GoodsTypeNo", "GoodsTypeCode",
                               "GoodsTypeName", u"商品类别"};
const PickerConfig cardsPicker{"frmSelectCards", u"选择会员卡/储值卡", "SQLSelectCards", "CardNo", "CardsCode",
                               "HolderNAme", "frmCardsInfo"};
const PickerConfig shopPicker{"frmSelectQTShop", u"选择零售店", "SQLSelectQTShop", "ShopNo", "ShopCode", "ShopNAme",
                              "frmShopInfo"};
const PickerConfig cashierPicker{"frmSelectCashier", u"选择收银员", "SQLSelectCashier", "CashierNo", "CashierCode",
                                 "CashierName", "frmCashierInfo"};
const PickerConfig wCenterPicker{"frmSelectWCenter", u"选择工作中心", "SQLSelectWCenter", "WCenterNo", "WCenterCode",
                                 "WCenterName", "frmWCenter"};
const PickerConfig processPicker{"frmSelectProcess", u"选择工序", "SQLSelectProcess", "ProcessNo", "ProcessCode",
                                 "ProcessName", "frmProcess"};
// Key and code are the same BillName column, and Memo serves as the name.
const PickerConfig tableNamePicker{"frmSelectTableName", u"选择表单名", "SQLSelectTableName", "BillName", "BillName",
                                   "Memo"};

// Sets up a picker of the family; returns it for the constructor's own touches.
TfrmSelect &configure(TfrmSelect &p, const PickerConfig &c)
{
    p.setWindowTitle(QString::fromUtf16(c.caption));
    p.strMDataSQL = latin(c.sql);
    p.strTableKey = latin(c.key);
    p.strCodeFieldName = latin(c.code);
    p.strNameFieldName = latin(c.name);
    p.strRightModuleNo = latin(c.rightModule);
    p.AddEditSQL = latin(c.addEditSql);
    p.strTypeTableName = latin(c.typeTable);
    p.strBTypeNo = latin(c.typeNo);
    p.strBTypeCode = latin(c.typeCode);
    p.strBTypeName = latin(c.typeName);
    // Set only when given, so the base's root caption stays otherwise.
    if (c.rootCaption)
        p.strTypeRootCaption = QString::fromUtf16(c.rootCaption);
    p.blnTypeByParent = c.byParent;
    // Returned so constructors can set frmSRootSet in the same statement.
    return p;
}

} // namespace

TfrmSelectEmployee::TfrmSelectEmployee(QWidget *owner) : TfrmSelect(QStringLiteral("frmSelectEmployee"), owner)
{
    // The employee edit dialog becomes this picker's add and edit form.
    configure(*this, employeePicker).frmSRootSet = new TfrmEmployeeEdit(this);
}

TfrmSelectClient::TfrmSelectClient(QWidget *owner) : TfrmSelect(QStringLiteral("frmSelectClient"), owner)
{
    configure(*this, clientPicker);
    // Only the edit button is hidden; adding stays available.
    suibtEdit->hide();
}

void TfrmSelectClient::IniForm()
{
    // A blank condition becomes 1=1 so the filter can be joined to it. The narrowing is done
    // before the base IniForm is called.
    strWhereSelect = AndCondition(strWhereSelect.trimmed().isEmpty() ? QStringLiteral("1=1") : strWhereSelect,
                                  loginContext().ClientRightFilter.trimmed());
    TfrmSelect::IniForm();
}

TfrmSelectSupplier::TfrmSelectSupplier(QWidget *owner) : TfrmSelect(QStringLiteral("frmSelectSupplier"), owner)
{
    configure(*this, supplierPicker);
}

TfrmSelectRePay::TfrmSelectRePay(QWidget *owner) : TfrmSelect(QStringLiteral("frmSelectRePay"), owner)
{
    configure(*this, rePayPicker);
}

TfrmSelectStore::TfrmSelectStore(QWidget *owner) : TfrmSelect(QStringLiteral("frmSelectStore"), owner)
{
    configure(*this, storePicker).frmSRootSet = new TfrmStoreEdit(this);
}

TfrmSelectExpense::TfrmSelectExpense(QWidget *owner) : TfrmSelect(QStringLiteral("frmSelectExpense"), owner)
{
    configure(*this, expensePicker);
}

void TfrmSelectExpense::FormShow()
{
    TfrmSelect::FormShow();
    // The first top-level item is the tree's root, and its children are the top-level categories.
    QTreeWidgetItem *root = suiTreeSelect->topLevelItem(0);
    // ExpenseIsIncome true picks child 0, false picks child 1.
    const int branch = ExpenseIsIncome ? 0 : 1;
    if (!root || root->childCount() <= branch)
        return;
    QTreeWidgetItem *node = root->child(branch);
    suiTreeSelect->setFocus();
    suiTreeSelect->setCurrentItem(node);
    // Runs the same handler a click on that node would.
    suiTreeSelectClick(node);
}

TfrmSelectGoodsOne::TfrmSelectGoodsOne(QWidget *owner) : TfrmSelect(QStringLiteral("frmSelectGoodsOne"), owner)
{
    configure(*this, goodsOnePicker);
}

TfrmSelectCards::TfrmSelectCards(QWidget *owner) : TfrmSelect(QStringLiteral("frmSelectCards"), owner)
{
    configure(*this, cardsPicker).frmSRootSet = new TfrmCardsInfoEdit(this);
}

TfrmSelectQTShop::TfrmSelectQTShop(QWidget *owner) : TfrmSelect(QStringLiteral("frmSelectQTShop"), owner)
{
    configure(*this, shopPicker).frmSRootSet = new TfrmShopInfoEdit(this);
}

TfrmSelectCashier::TfrmSelectCashier(QWidget *owner) : TfrmSelect(QStringLiteral("frmSelectCashier"), owner)
{
    configure(*this, cashierPicker).frmSRootSet = new TfrmCashierEdit(this);
}

TfrmSelectWCenter::TfrmSelectWCenter(QWidget *owner) : TfrmSelect(QStringLiteral("frmSelectWCenter"), owner)
{
    configure(*this, wCenterPicker);
}

TfrmSelectProcess::TfrmSelectProcess(QWidget *owner) : TfrmSelect(QStringLiteral("frmSelectProcess"), owner)
{
    configure(*this, processPicker);
}

TfrmSelectTableName::TfrmSelectTableName(QWidget *owner) : TfrmSelect(QStringLiteral("frmSelectTableName"), owner)
{
    configure(*this, tableNamePicker);
    suibtAdd->hide();
    suibtEdit->hide();
}

TfrmSelectMulti::TfrmSelectMulti(const QString &componentName, int message, QWidget *owner)
    : TfrmSelect(componentName, owner), intMessage(message)
{
    // ExtendedSelection lets Ctrl and Shift extend the selection, so several rows can be chosen.
    dbgSelect->setSelectionMode(QAbstractItemView::ExtendedSelection);
}

void TfrmSelectMulti::suibtSelectClick()
{
    // Rows come as the selection model reports them, 0-based.
    QList<int> rows;
    for (const QModelIndex &index : dbgSelect->selectionModel()->selectedRows())
        rows << index.row();
    // With nothing selected, the current record is used instead: recNo counts from 1, so record 3
    // gives row 2.
    if (rows.isEmpty() && dtsSelect.isActive() && !dtsSelect.isEmpty())
        rows << dtsSelect.recNo() - 1;
    sendRows(rows);
}

void TfrmSelectMulti::sendRows(const QList<int> &rows)
{
    // Keeps the current record to return to afterwards; 0 when the data set is not active.
    const int current = dtsSelect.isActive() ? dtsSelect.recNo() : 0;
    // If the current row cannot be taken, nothing is handed on and the picker stays open.
    if (!TakeCurrentRow())
        return;
    chosenRows.clear();
    for (const int row : rows) {
        // Rows count from 0 and records from 1: rows {0, 2} visit records 1 and 3.
        dtsSelect.setRecNo(row + 1);
        TakeCurrentRow();
        // Each chosen row keeps its columns plus the three return values under their own names,
        // which findOrPick reads back through returnKeyValue.
        QVariantMap chosen = returnRow;
        chosen.insert(QStringLiteral("returnKeyValue"), returnKeyValue);
        chosen.insert(QStringLiteral("returnCodeValue"), returnCodeValue);
        chosen.insert(QStringLiteral("returnNameValue"), returnNameValue);
        chosenRows << chosen;
        // The key goes out as a 64-bit integer, with 1 as the flag, one signal per row in the
        // order of the list.
        Q_EMIT rowChosen(intMessage, returnKeyValue.toLongLong(), 1);
    }
    // The results are the current row's, as in every picker.
    dtsSelect.setRecNo(current);
    TakeCurrentRow();
    accept();
}

bool TfrmSelectMulti::FormKeyDown(QKeyEvent *event)
{
    // Enter in the grid adds the current row to the selection before the base handler sees the
    // key.
    if (enterInside(event, dbgSelect) && dbgSelect->currentIndex().isValid())
        dbgSelect->selectionModel()->select(dbgSelect->currentIndex(),
                                            QItemSelectionModel::Select | QItemSelectionModel::Rows);
    return TfrmSelect::FormKeyDown(event);
}

// This goods picker passes message 2136 to every rowChosen signal.
TfrmSelectGoods::TfrmSelectGoods(QWidget *owner) : TfrmSelectMulti(QStringLiteral("frmSelectGoods"), 2136, owner)
{
    configure(*this, goodsPicker);
}

TfrmselectMutilEmploy::TfrmselectMutilEmploy(QWidget *owner)
    : TfrmSelectMulti(QStringLiteral("frmselectMutilEmploy"), 2137, owner)
{
    // Passes message 2137 and attaches the employee edit dialog.
    configure(*this, multiEmployeePicker).frmSRootSet = new TfrmEmployeeEdit(this);
    // The click before the double-click has listed the department with those below it.
    connect(suiTreeSelect, &QTreeWidget::itemDoubleClicked, this, [this] {
        // Every listed row from 0 to recordCount-1 goes out, whatever the grid's selection.
        QList<int> all;
        for (int r = 0; r < dtsSelect.recordCount(); ++r)
            all << r;
        sendRows(all);
    });
}

PickResult runMultiSelect(TfrmSelectMulti &picker, const PickRequest &request)
{
    // runSelect's result is kept except its rows, which become the collected rows only when
    // accepted; a cancel keeps runSelect's rows.
    PickResult result = runSelect(picker, request);
    if (result.accepted)
        result.rows = picker.chosenRows;
    return result;
}
