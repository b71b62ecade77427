/*
 * A dialog in which the operator builds a list of query conditions for one module and gets back
 * WHERE text with bound values. ShowFilter loads the module's condition fields from XTFCondition
 * into dtsFields, gives the caller's dtsQuery the condition-row shape, and runs the dialog.
 * Choosing a field sets the operator words and shows the value input that matches its TypeValue.
 * 添加 checks that input and appends a row to dtsQuery. 确定 checks the required fields and turns the
 * rows into a FilterSql through MakeFilterSQL.
 */
#include "framework/frmfiltercondition.h"

#include "app/dmfm.h"
#include "app/frmroot.h"
#include "framework/formparts.h"
#include "platform/datagrid.h"
#include "platform/dataset.h"
#include "platform/services.h"

#include <QtCore/QDate>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDateEdit>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

#include <stdexcept>

namespace {

// The value kinds that open a picker: entity pickers return the row's key and
// name columns, category trees the category's AutoCode and name.
struct PickKind
{
    int typeValue;
    const char *picker;
    const char *keyField;
    const char *nameField;
};

// cmbFieldNameClick looks this table up by TypeValue. The picker name is the key the pickers
// service knows, and the key and name columns are read from the returned row without regard to
// case. The key becomes the compared value; the name is what the operator sees.
const PickKind pickKinds[] = {
    {10, "TfrmSelectGoodsOne", "GoodsNo", "GoodsName"},
    {11, "TfrmSelectClient", "ClientNo", "ClientName"},
    {12, "TfrmSelectSupplier", "SupplierNo", "SupplierName"},
    {13, "TfrmSelectStore", "StoreNo", "StoreName"},
    {14, "TfrmSelectEmployee", "EmployeeNo", "EmployeeName"},
    {15, "TfrmSelectEmployee", "EmployeeNo", "EmployeeName"},
    {16, "TfrmSelectExpense", "ExpenseNo", "ExpenseCode"},
    {17, "TfrmSelectRePay", "AccSubjectNo", "AccSubjectName"},
    {18, "TfrmSelectQTShop", "ShopNo", "ShopNAme"},
    {19, "TfrmSelectCashier", "CashierNo", "CashierName"},
    {20, "TfrmSupplierType", "AutoCode", "TypeName"},
    {21, "TfrmGoodsType", "AutoCode", "TypeName"},
    {22, "TfrmClientTpye", "AutoCode", "TypeName"},
    {25, "TfrmExpenseType", "AutoCode", "TypeName"},
    {26, "TfrmDepartMent", "AutoCode", "TypeName"},
};

// The fixed lists: shown text and stored text.
QList<QPair<QString, QString>> listEntries(int typeValue)
{
    // Builds entries whose shown text and stored text are the same.
    const auto same = [](std::initializer_list<const char16_t *> words) {
        QList<QPair<QString, QString>> out;
        for (const char16_t *w : words)
            out.append({QString::fromUtf16(w), QString::fromUtf16(w)});
        return out;
    };
    // An empty list means the TypeValue uses no fixed list.
    switch (typeValue) {
    case 31:
        return same({u"进货订单", u"进货退回单"});
    case 32:
        return same({u"销售订单", u"销售退回单"});
    case 33:
        return same({u"进货订单", u"进货单", u"进货退货单", u"付款单", u"销售订单", u"销售单", u"现款销售单",
                     u"销售退货单", u"收款单", u"仓库盘点单", u"仓库调拨单", u"组装/拆卸单", u"其他出入库", u"费用单",
                     u"其他收入单", u"银行存取款"});
    case 34: // shown as the state, compared as the flag
        return {{QStringLiteral("已审核"), QStringLiteral("1")}, {QStringLiteral("未审核"), QStringLiteral("0")}};
    case 35:
        return {{QStringLiteral("销售出库"), QStringLiteral("1")}, {QStringLiteral("销售退回"), QStringLiteral("2")}};
    case 36:
        return {{QStringLiteral("采购入库"), QStringLiteral("1")}, {QStringLiteral("采购退回"), QStringLiteral("2")}};
    default:
        return {};
    }
}

} // namespace

TfrmFilterCondition::TfrmFilterCondition(QWidget *owner)
    : TfrmRootDialog(QStringLiteral("frmFilterCondition"), owner)
{
    setWindowTitle(QStringLiteral("查找条件设置"));
    resize(468, 285);
    auto *layout = new QVBoxLayout(this);

    auto *top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("条件选择："), this));
    cmbFieldName = new QComboBox(this);
    cmbFieldName->setObjectName(QStringLiteral("cmbFieldName"));
    top->addWidget(cmbFieldName);
    cmbOperator = new QComboBox(this);
    cmbOperator->setObjectName(QStringLiteral("cmbOperator"));
    top->addWidget(cmbOperator);
    edtValue = new QLineEdit(this);
    edtValue->setObjectName(QStringLiteral("edtValue"));
    top->addWidget(edtValue);
    // Only edtValue starts visible. cmbFieldNameClick shows the picker button, the value combo or
    // the date panel when the chosen field needs it.
    btSelectType = makeButton(QStringLiteral("......."), "btSelectType", this);
    btSelectType->hide();
    top->addWidget(btSelectType);
    cmbValue = new QComboBox(this);
    cmbValue->setObjectName(QStringLiteral("cmbValue"));
    cmbValue->setEditable(true);
    cmbValue->hide();
    top->addWidget(cmbValue);
    pnlValue = new QWidget(this);
    pnlValue->setObjectName(QStringLiteral("pnlValue"));
    auto *dates = new QHBoxLayout(pnlValue);
    dates->setContentsMargins(0, 0, 0, 0);
    dteStart = new QDateEdit(pnlValue);
    dteStart->setObjectName(QStringLiteral("dteStart"));
    dteEnd = new QDateEdit(pnlValue);
    dteEnd->setObjectName(QStringLiteral("dteEnd"));
    for (QDateEdit *d : {dteStart, dteEnd})
        d->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    dates->addWidget(new QLabel(QStringLiteral("开始日期："), pnlValue));
    dates->addWidget(dteStart);
    dates->addWidget(new QLabel(QStringLiteral("结束日期："), pnlValue));
    dates->addWidget(dteEnd);
    pnlValue->hide();
    top->addWidget(pnlValue);
    layout->addLayout(top);

    auto *join = new QHBoxLayout;
    join->addWidget(new QLabel(QStringLiteral("连接符号："), this));
    suiComboBox1 = new QComboBox(this);
    suiComboBox1->setObjectName(QStringLiteral("suiComboBox1"));
    // These words are the ones MakeFilterSQL tests: 或者 gives OR, anything else gives AND.
    suiComboBox1->addItems({QStringLiteral("并且"), QStringLiteral("或者")});
    join->addWidget(suiComboBox1);
    join->addStretch();
    suitbAdd = makeButton(QStringLiteral("添  加"), "suitbAdd", this);
    join->addWidget(suitbAdd);
    layout->addLayout(join);

    grdCondition = new DataGrid(this);
    grdCondition->setObjectName(QStringLiteral("grdCondition"));
    grdCondition->setReadOnly(true);
    grdCondition->setSelectionBehavior(QAbstractItemView::SelectRows);
    layout->addWidget(grdCondition, 1);

    auto *bottom = new QHBoxLayout;
    suibtDelete = makeButton(QStringLiteral("删  除"), "suibtDelete", this);
    suibtClear = makeButton(QStringLiteral("清  空"), "suibtClear", this);
    suitbSave = makeButton(QStringLiteral("确  定"), "suitbSave", this);
    suitbCancel = makeButton(QStringLiteral("取  消"), "suitbCancel", this);
    for (QPushButton *b : {suibtDelete, suibtClear})
        bottom->addWidget(b);
    bottom->addStretch();
    for (QPushButton *b : {suitbSave, suitbCancel})
        bottom->addWidget(b);
    layout->addLayout(bottom);

    // activated fires only on the operator's choice, so setting the index in code does not reach
    // cmbFieldNameClick. That is why chooseField calls it directly.
    connect(cmbFieldName, &QComboBox::activated, this, [this] { cmbFieldNameClick(); });
    connect(btSelectType, &QPushButton::clicked, this, &TfrmFilterCondition::btSelectTypeClick);
    connect(suitbAdd, &QPushButton::clicked, this, &TfrmFilterCondition::suitbAddClick);
    // A double-click on a condition row deletes it, the same as 删除.
    connect(grdCondition, &QAbstractItemView::doubleClicked, this, &TfrmFilterCondition::suibtDeleteClick);
    connect(suibtDelete, &QPushButton::clicked, this, &TfrmFilterCondition::suibtDeleteClick);
    connect(suibtClear, &QPushButton::clicked, this, &TfrmFilterCondition::suibtClearClick);
    connect(suitbSave, &QPushButton::clicked, this, &TfrmFilterCondition::suitbSaveClick);
    connect(suitbCancel, &QPushButton::clicked, this, &TfrmFilterCondition::suitbCancelClick);
}

void TfrmFilterCondition::FormShow()
{
    TfrmRootDialog::FormShow();
    // The combo is refilled on every show in the order of dtsFields, so combo index i stays record
    // i+1. cmbFieldNameClick and suitbAddClick rely on this through setRecNo.
    cmbFieldName->clear();
    if (dtsFields)
        for (int r = 0; r < dtsFields->recordCount(); ++r)
            cmbFieldName->addItem(dtsFields->value(r, dtsFields->fieldIndex(QStringLiteral("CFieldName"))).toString(),
                                  dtsFields->value(r, dtsFields->fieldIndex(QStringLiteral("FieldsName"))));
    // No field starts chosen, so 添加 refuses until one is picked.
    cmbFieldName->setCurrentIndex(-1);
    if (dtsQuery) {
        grdCondition->setDataSet(dtsQuery);
        grdCondition->setColumns({{QStringLiteral("CFieldName"), QStringLiteral("条件项目"), 120},
                                  {QStringLiteral("Operator"), QStringLiteral("比较符"), 80},
                                  {QStringLiteral("CValue"), QStringLiteral("条件值"), 160},
                                  {QStringLiteral("AndOr"), QStringLiteral("连接符号"), 80}});
    }
}

int TfrmFilterCondition::fieldInt(const char *name) const
{
    // Reads the current record of dtsFields, so callers first move it with setRecNo.
    return int(dtsFields->field(QString::fromLatin1(name)).asInteger());
}

QString TfrmFilterCondition::fieldText(const char *name) const
{
    return dtsFields->field(QString::fromLatin1(name)).asString();
}

void TfrmFilterCondition::chooseField(const QString &caption)
{
    // An unknown caption gives index -1, and cmbFieldNameClick then does nothing.
    cmbFieldName->setCurrentIndex(cmbFieldName->findText(caption));
    cmbFieldNameClick();
}

void TfrmFilterCondition::cmbFieldNameClick()
{
    if (!dtsFields || cmbFieldName->currentIndex() < 0)
        return;
    // setRecNo is 1-based: combo index 0 is record 1.
    dtsFields->setRecNo(cmbFieldName->currentIndex() + 1);
    const int dataType = fieldInt("DataType");
    cmbOperator->clear();
    cmbOperator->addItems(operatorsOfDataType(dataType));
    cmbOperator->setCurrentText(defaultOperator(dataType));

    m_typeValue = fieldInt("TypeValue");
    // Hides every value input except the one given. The picker button stays hidden unless a pick
    // kind shows it afterwards.
    const auto showOnly = [this](QWidget *value) {
        edtValue->setVisible(value == edtValue);
        btSelectType->setVisible(false);
        cmbValue->setVisible(value == cmbValue);
        pnlValue->setVisible(value == pnlValue);
    };
    if (m_typeValue == 1) {
        showOnly(edtValue);
        edtValue->setReadOnly(false);
        edtValue->clear();
        return;
    }
    if (m_typeValue == 2) {
        showOnly(pnlValue);
        // The dates default to the fifteen days up to today.
        dteStart->setDate(QDate::currentDate().addDays(-15));
        dteEnd->setDate(QDate::currentDate());
        return;
    }
    for (const PickKind &k : pickKinds) {
        if (k.typeValue != m_typeValue)
            continue;
        showOnly(edtValue);
        edtValue->clear();
        edtValue->setReadOnly(true);
        btSelectType->setVisible(true);
        m_picker = QString::fromLatin1(k.picker);
        m_keyField = QString::fromLatin1(k.keyField);
        m_nameField = QString::fromLatin1(k.nameField);
        // Clears the key of an earlier pick, so a new field never compares with another field's
        // key.
        strRealValue.clear();
        return;
    }
    const auto entries = listEntries(m_typeValue);
    if (!entries.isEmpty()) {
        showOnly(cmbValue);
        cmbValue->clear();
        // Each item keeps its stored text as item data, which suitbAddClick reads back.
        for (const auto &[shown, stored] : entries)
            cmbValue->addItem(shown, stored);
    }
}

void TfrmFilterCondition::btSelectTypeClick()
{
    if (m_picker.isEmpty())
        return;
    // The value and the edit are cleared before the result is checked. A cancelled pick leaves
    // both empty, and 添加 then refuses with 请输入条件值.
    const PickResult r = services::pickers().pick({m_picker, {}, {}});
    strRealValue.clear();
    edtValue->clear();
    if (!r.accepted || r.rows.isEmpty())
        return;
    const QVariantMap &row = r.rows.first();
    // Column names match without regard to case; a missing column gives empty text.
    const auto value = [&row](const QString &name) {
        for (auto it = row.begin(); it != row.end(); ++it)
            if (it.key().compare(name, Qt::CaseInsensitive) == 0)
                return it.value().toString();
        return QString();
    };
    strRealValue = value(m_keyField);
    edtValue->setText(value(m_nameField));
}

// Always returns false; each caller returns right after it.
bool TfrmFilterCondition::refuse(const QString &text, QWidget *focus)
{
    ShowBox(QStringLiteral("提示"), text);
    if (focus)
        focus->setFocus();
    return false;
}

void TfrmFilterCondition::suitbAddClick()
{
    if (!dtsFields || !dtsQuery || cmbFieldName->currentIndex() < 0) {
        refuse(QStringLiteral("请选择条件项目！ "), cmbFieldName);
        return;
    }
    if (cmbOperator->currentText().isEmpty()) {
        refuse(QStringLiteral("请选择比较符！ "), cmbOperator);
        return;
    }
    dtsFields->setRecNo(cmbFieldName->currentIndex() + 1);
    const int dataType = fieldInt("DataType");
    QString value1, value2, shown;
    // isVisibleTo(this) reads the shown or hidden state cmbFieldNameClick set, which tells which
    // input the chosen field uses.
    if (edtValue->isVisibleTo(this)) {
        if (edtValue->text().trimmed().isEmpty()) {
            refuse(QStringLiteral("请输入条件值！ "), edtValue);
            return;
        }
        if (suiComboBox1->currentText().isEmpty()) {
            refuse(QStringLiteral("请选择连接符号！ "), cmbFieldName);
            return;
        }
        // A number is checked here with IsNumber. MakeFilterSQL parses it again as a Decimal at
        // 确定.
        if (dataType == 2 && !IsNumber(edtValue->text())) {
            refuse(QStringLiteral("你输入的不是数字类型,请输入数字！ "), edtValue);
            return;
        }
        shown = edtValue->text();
        // When the picker button is shown, the compared value is the key from the pick and the
        // edit holds only its name. Otherwise the typed text is both the compared and the shown
        // value.
        value1 = btSelectType->isVisibleTo(this) ? strRealValue : shown;
    } else if (cmbValue->isVisibleTo(this)) {
        const int entry = cmbValue->findText(cmbValue->currentText().trimmed());
        if (cmbValue->currentText().trimmed().isEmpty() || entry < 0) {
            // A typed text that is none of the entries has nothing to compare.
            refuse(QStringLiteral("请输入条件值！ "), cmbValue);
            return;
        }
        // For example, choosing 已审核 shows that word in the grid but stores 1 in CValue1, the value
        // the condition compares.
        shown = cmbValue->itemText(entry);
        value1 = cmbValue->itemData(entry).toString();
    } else if (pnlValue->isVisibleTo(this)) {
        // The QDateEdit text follows the yyyy-MM-dd display format set in the constructor. That is
        // the form IsDate and the SQL date() comparison expect.
        value1 = dteStart->text();
        value2 = dteEnd->text();
        if (!IsDate(value1) || !IsDate(value2)) {
            refuse(QStringLiteral("请输入起止日期！ "), dteStart);
            return;
        }
        shown = value1 + QStringLiteral("至") + value2;
    }
    // The row carries the field's names, DataType and TypeValue itself, so MakeFilterSQL needs
    // nothing from dtsFields.
    dtsQuery->append();
    const auto set = [this](const char *field, const QVariant &v) {
        dtsQuery->field(QString::fromLatin1(field)).setValue(v);
    };
    set("FieldsName", fieldText("FieldsName"));
    set("CFieldName", fieldText("CFieldName"));
    set("DataType", dataType);
    set("TypeValue", fieldInt("TypeValue"));
    set("Operator", cmbOperator->currentText());
    set("AndOr", suiComboBox1->currentText());
    set("CValue1", value1);
    set("CValue2", value2.isEmpty() ? QVariant() : QVariant(value2));
    set("CValue", shown);
    dtsQuery->post();
}

void TfrmFilterCondition::suibtDeleteClick()
{
    if (dtsQuery && !dtsQuery->isEmpty())
        dtsQuery->remove();
}

void TfrmFilterCondition::suibtClearClick()
{
    // Keeps the structure and drops every row.
    if (dtsQuery)
        dtsQuery->emptyDataSet();
}

void TfrmFilterCondition::suitbSaveClick()
{
    if (dtsFields && dtsQuery) {
        const int query = dtsQuery->fieldIndex(QStringLiteral("FieldsName"));
        for (int r = 0; r < dtsFields->recordCount(); ++r) {
            // A field with DemandFlag 1 must appear in at least one condition row. The first one
            // missing stops the save, and the dialog stays open.
            if (dtsFields->value(r, dtsFields->fieldIndex(QStringLiteral("DemandFlag"))).toLongLong() != 1)
                continue;
            const QString name = dtsFields->value(r, dtsFields->fieldIndex(QStringLiteral("FieldsName"))).toString();
            bool present = false;
            for (int q = 0; q < dtsQuery->recordCount() && !present; ++q)
                present = dtsQuery->value(q, query).toString() == name;
            if (!present) {
                ShowHint(QStringLiteral("查询条件 [%1] 为必须添加的条件！%2请将它添加到查询条件中。").arg(name, QStringLiteral("\r")));
                return;
            }
        }
        try {
            // A value or operator MakeFilterSQL cannot use also keeps the dialog open, and its
            // message is shown.
            filter = MakeFilterSQL(*dtsQuery);
        } catch (const std::invalid_argument &e) {
            ShowHint(QString::fromStdString(e.what()));
            return;
        }
    }
    // Without either data set, the dialog is still accepted, with an empty filter.
    blnIsOK = true;
    accept();
}

void TfrmFilterCondition::suitbCancelClick()
{
    blnIsOK = false;
    reject();
}

bool ShowFilter(TfrmRoot *window, DataSet &dtsQuery, FilterSql &where)
{
    where = FilterSql{};
    // where was emptied first, so a failure or a cancel leaves no condition.
    DataSet fields;
    try {
        // ModuleNo is compared without regard to case, and FilterID gives the order of the field
        // list.
        fields.open(sharedConnection(),
                    QStringLiteral("SELECT * FROM XTFCondition WHERE lower(ModuleNo) = lower(:module) ORDER BY FilterID"),
                    {{QStringLiteral("module"), window->strModuleNo}});
    } catch (const DbError &e) {
        // Only a failure to read the field list returns false. A cancelled dialog returns true
        // with an empty where.
        ShowDbFailure(QStringLiteral("打开数据失败！"), e);
        return false;
    }
    // dtsQuery belongs to the caller and stays open with its rows, so the conditions from the
    // previous opening are shown again.
    OpenFilterTemp(dtsQuery);
    // fields is a local set, and dtsFields points at it only while exec runs.
    TfrmFilterCondition dialog(window);
    dialog.dtsFields = &fields;
    dialog.dtsQuery = &dtsQuery;
    dialog.exec();
    // The connective every row begins with is stripped, leaving text ready to follow WHERE or to
    // go into FormatModuleSQL.
    if (dialog.blnIsOK) {
        where = dialog.filter;
        where.where = StripConnective(where.where);
    }
    return true;
}
