/*
 * Edits one warehouse row. The keeper is found or picked through FindOrPickEmployee, and both
 * EmployeeNo and EmployeeName are written so the key and the shown name agree. New rows start with
 * MrpFlag set. The keeper button is disabled, and its click ignored, when intEdit is 3.
 */
#include "basedata/frmstoreedit.h"

#include "basedata/lookups.h"
#include "framework/dbcontrols.h"
#include "platform/dataset.h"

#include <QtWidgets/QPushButton>

TfrmStoreEdit::TfrmStoreEdit(QWidget *owner) : TfrmRootSet(QStringLiteral("frmStoreEdit"), owner)
{
    setWindowTitle(QStringLiteral("仓库资料编辑"));
    suidbStoreCode = addEdit(QStringLiteral("仓库编号"), QStringLiteral("StoreCode"));
    suidbStoreName = addEdit(QStringLiteral("仓库名称"), QStringLiteral("StoreName"));
    addEdit(QStringLiteral("位    置"), QStringLiteral("Place"));
    addEdit(QStringLiteral("面    积"), QStringLiteral("LAndHeight"));
    suiEmployee = addPickField(*this, QStringLiteral("仓 管 员"), QStringLiteral("EmployeeName"), "btEmployee");
    addCheck(QStringLiteral("MRP可用"), QStringLiteral("MrpFlag"));
    addCheck(QStringLiteral("停用"), QStringLiteral("StopFlag"));
    addMemo(QStringLiteral("备    注"), QStringLiteral("Memo"));
    connect(suiEmployee.button, &QPushButton::clicked, this, &TfrmStoreEdit::btEmployeeClick);
}

void TfrmStoreEdit::IniForm()
{
    TfrmRootSet::IniForm();
    suiEmployee.button->setEnabled(intEdit != 3);
    if (intEdit == 1)
        SetFieldValue(QStringLiteral("MrpFlag"), 1);
}

void TfrmStoreEdit::btEmployeeClick()
{
    if (intEdit == 3)
        return;
    DataSet employee;
    // Looks up by EmployeeName with empty extra arguments; a false result leaves the keeper
    // unchanged.
    if (!FindOrPickEmployee(QStringLiteral("EmployeeName"), {}, {}, employee))
        return;
    SetFieldValue(QStringLiteral("EmployeeNo"), employee.field(QStringLiteral("EmployeeNo")).value());
    SetFieldValue(QStringLiteral("EmployeeName"), employee.field(QStringLiteral("EmployeeName")).value());
}

bool TfrmStoreEdit::CheckData()
{
    // ProposeCode runs before the required checks, so the code check sees whatever it wrote.
    ProposeCode(QStringLiteral("StoreCode"), 3);
    return requireText(suidbStoreCode, QStringLiteral("仓库编号不能为空"))
        && requireText(suidbStoreName, QStringLiteral("仓库名称不能为空"));
}

bool TfrmStoreEdit::FormKeyDown(QKeyEvent *event)
{
    // The keeper button's key handling comes first; other keys go to the base handler.
    return pressPickButton(event, suiEmployee) || TfrmRootSet::FormKeyDown(event);
}
