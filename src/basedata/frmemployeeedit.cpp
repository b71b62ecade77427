/*
 * Edits one employee row. The department comes from the department tree through the picker
 * service, or for a new row from the tree node chosen in the list (strTypeNOValue and
 * strTypeNameValue). The shop and counter rows show only while the shop-assistant flag is ticked.
 * The counter list is always filtered by the row's current ShopNo, so it is reloaded whenever the
 * shop or the row changes. CheckData proposes a code before requiring fields, and SaveData turns
 * an empty DepartmentNo into null before the base save.
 */
#include "basedata/frmemployeeedit.h"

#include "app/dmfm.h"
#include "framework/dbcontrols.h"
#include "framework/typetree.h"
#include "platform/dataset.h"
#include "platform/services.h"

#include <QtWidgets/QFormLayout>
#include <QtWidgets/QPushButton>

TfrmEmployeeEdit::TfrmEmployeeEdit(QWidget *owner) : TfrmRootSet(QStringLiteral("frmEmployeeEdit"), owner)
{
    setWindowTitle(QStringLiteral("员工资料编辑"));
    resize(485, 640);
    suidbEmployeeCode = addEdit(QStringLiteral("员工编号"), QStringLiteral("EmployeeCode"));
    suidbEmployeeName = addEdit(QStringLiteral("员工名称"), QStringLiteral("EmployeeName"));
    suiDepartment = addPickField(*this, QStringLiteral("部    门"), QStringLiteral("DepartmentName"), "btDepartment");
    suidbSex = addCombo(QStringLiteral("性    别"), QStringLiteral("Sex"), {QStringLiteral("男"), QStringLiteral("女")});
    suidbDiploma = addCombo(QStringLiteral("学    历"), QStringLiteral("Diploma"),
                            {QStringLiteral("小学"), QStringLiteral("初中"), QStringLiteral("中专"), QStringLiteral("高中"),
                             QStringLiteral("大专"), QStringLiteral("本科"), QStringLiteral("硕士"), QStringLiteral("博士")});
    addEdit(QStringLiteral("年    龄"), QStringLiteral("Age"));
    addEdit(QStringLiteral("出生日期"), QStringLiteral("BirthDay"));
    addEdit(QStringLiteral("入职日期"), QStringLiteral("JoinDate"));
    addEdit(QStringLiteral("联系电话"), QStringLiteral("Telephoe"));
    addEdit(QStringLiteral("传    真"), QStringLiteral("Fax"));
    addEdit(QStringLiteral("手    机"), QStringLiteral("MobilePhone"));
    addEdit(QStringLiteral("Email"), QStringLiteral("Email"));
    addEdit(QStringLiteral("身份证号"), QStringLiteral("IdCard"));
    addEdit(QStringLiteral("职    位"), QStringLiteral("Duty"));
    addEdit(QStringLiteral("工    资"), QStringLiteral("Wage"));
    addEdit(QStringLiteral("提成率(%)"), QStringLiteral("TSRate"));
    addMemo(QStringLiteral("备    注"), QStringLiteral("Memo"));
    suidbCountermanFlag = addCheck(QStringLiteral("业务员"), QStringLiteral("CountermanFlag"));
    suidbIsKq = addCheck(QStringLiteral("考勤"), QStringLiteral("IsKq"));
    suidbStopFlag = addCheck(QStringLiteral("停用"), QStringLiteral("StopFlag"));
    suidbQTEmployeeFlag = addCheck(QStringLiteral("导购员"), QStringLiteral("QTEmployeeFlag"));
    suidbQTEmployeeFlag->hide();
    suidbShopNo = addLookup(QStringLiteral("所 属 店"), QStringLiteral("ShopNo"));
    suidbShopTemNo = addLookup(QStringLiteral("所属柜组"), QStringLiteral("ShopTemNo"));

    connect(suiDepartment.button, &QPushButton::clicked, this, &TfrmEmployeeEdit::btDepartmentClick);
    // A new shop invalidates the chosen counter, so the counter is cleared before its list is
    // reloaded for the new shop.
    connect(suidbShopNo, &QComboBox::activated, this, [this] {
        SetFieldValue(QStringLiteral("ShopTemNo"), QVariant());
        loadShopTems();
    });
    // Unticking drops the shop and the counter, so a non-assistant keeps neither; ticking keeps
    // whatever values are already there.
    connect(suidbQTEmployeeFlag, &QCheckBox::clicked, this, [this](bool on) {
        if (!on) {
            SetFieldValue(QStringLiteral("ShopNo"), QVariant());
            SetFieldValue(QStringLiteral("ShopTemNo"), QVariant());
        }
        showShopFields();
    });
}

void TfrmEmployeeEdit::IniForm()
{
    TfrmRootSet::IniForm();
    suiDepartment.button->setEnabled(intEdit != 3);
    suidbShopNo->loadLookup(sharedConnection(), QStringLiteral("SELECT ShopNo, ShopNAme FROM QTShop ORDER BY ShopCode"));
    if (intEdit == 1) {
        // Prefills only when a tree node was chosen, and writes both the number and the name so
        // the stored key and the shown name agree.
        if (!strTypeNOValue.isEmpty()) {
            SetFieldValue(QStringLiteral("DepartmentNo"), strTypeNOValue);
            SetFieldValue(QStringLiteral("DepartmentName"), strTypeNameValue);
        }
        SetFieldValue(QStringLiteral("CountermanFlag"), 1);
        SetFieldValue(QStringLiteral("IsKq"), 1);
    }
    // Runs after the base IniForm, so the counter query filters by the ShopNo of the row now
    // loaded.
    loadShopTems();
    showShopFields();
}

void TfrmEmployeeEdit::AddData()
{
    // The new row keeps the department, and shows it.
    const QVariant department = dtsBaseInfo.isEmpty() ? QVariant() : dtsBaseInfo.field(QStringLiteral("DepartmentName")).value();
    TfrmRootSet::AddData();
    // Written back only when the base call left the dataset out of Browse state, that is, when a
    // row is open for editing.
    if (dtsBaseInfo.state() != DataSet::State::Browse)
        dtsBaseInfo.field(QStringLiteral("DepartmentName")).setValue(department);
    // Reloaded so that the counter list follows the new row's ShopNo rather than the previous
    // row's.
    loadShopTems();
}

void TfrmEmployeeEdit::loadShopTems()
{
    // A null shop, or an empty dataset, is bound as an empty string rather than a null parameter.
    const QVariant shop = dtsBaseInfo.isEmpty() ? QVariant() : dtsBaseInfo.field(QStringLiteral("ShopNo")).value();
    suidbShopTemNo->loadLookup(sharedConnection(),
                               QStringLiteral("SELECT ShopTemNo, ShopTemName FROM QTShopTem WHERE ShopNo = :shop "
                                              "ORDER BY ShopTemCode"),
                               {{QStringLiteral("shop"), shop.isNull() ? QVariant(QString()) : shop}});
}

void TfrmEmployeeEdit::showShopFields()
{
    const bool shown = suidbQTEmployeeFlag->isChecked();
    bodyLayout()->setRowVisible(suidbShopNo, shown);
    bodyLayout()->setRowVisible(suidbShopTemNo, shown);
}

void TfrmEmployeeEdit::btDepartmentClick()
{
    if (intEdit == 3)
        return;
    // Opens the department tree picker with no prefill and no options; a cancelled dialog or an
    // empty selection leaves the department as it was.
    const PickResult picked = services::pickers().pick({QStringLiteral("TfrmDepartMent"), {}, {}});
    // The tree's choice is read here; the slots are left empty for the next.
    PickedTypeNo.clear();
    PickedTypeName.clear();
    if (!picked.accepted || picked.rows.isEmpty())
        return;
    // Only the first selected row is used.
    const QVariantMap &row = picked.rows.first();
    SetFieldValue(QStringLiteral("DepartmentNo"), row.value(QStringLiteral("TypeNo")));
    SetFieldValue(QStringLiteral("DepartmentName"), row.value(QStringLiteral("TypeName")));
}

bool TfrmEmployeeEdit::CheckData()
{
    // ProposeCode is called before the checks, so whatever it writes to EmployeeCode is what the
    // required-code check then sees.
    ProposeCode(QStringLiteral("EmployeeCode"), 3);
    // The name is checked before the code, and the || chain stops at the first failure.
    if (!requireText(suidbEmployeeName, QStringLiteral("员工姓名不能为空"))
        || !requireText(suidbEmployeeCode, QStringLiteral("员工编号不能为空")))
        return false;
    // Shop and counter are required only for shop assistants; for anyone else this check passes
    // outright.
    return !suidbQTEmployeeFlag->isChecked()
        || (requireText(suidbShopNo, QStringLiteral("导购员所属店不能为空"))
            && requireText(suidbShopTemNo, QStringLiteral("导购员所属柜组不能为空")));
}

bool TfrmEmployeeEdit::SaveData()
{
    // An empty department number becomes null, so an employee without a department stores no key
    // rather than an empty one.
    if (dtsBaseInfo.field(QStringLiteral("DepartmentNo")).asString().isEmpty())
        SetFieldValue(QStringLiteral("DepartmentNo"), QVariant());
    return TfrmRootSet::SaveData();
}

bool TfrmEmployeeEdit::FormKeyDown(QKeyEvent *event)
{
    // The department button's key is tried first; only keys that it does not take reach the base
    // handler.
    return pressPickButton(event, suiDepartment) || TfrmRootSet::FormKeyDown(event);
}
