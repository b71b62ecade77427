/*
 * Configures the employee list: rows come from the JBEmployee source, grouped under the
 * JBDepartMent tree through the DepartmentNo, DepartmentCode and DepartmentName fields, with
 * TfrmEmployeeEdit as the row editor.
 */
#include "basedata/frmemployeeinfo.h"

#include "basedata/frmemployeeedit.h"
#include "basedata/windowparts.h"

TfrmEmployeeInfo::TfrmEmployeeInfo(QWidget *owner) : TfrmRootBaseInfo(QStringLiteral("frmEmployeeInfo"), owner)
{
    setWindowTitle(QStringLiteral("员工资料"));
    strMDataSQL = QStringLiteral("SQLEmployee");
    strMTableName = QStringLiteral("JBEmployee");
    strTypeTableName = QStringLiteral("JBDepartMent");
    strBTypeNo = QStringLiteral("DepartmentNo");
    strBTypeCode = QStringLiteral("DepartmentCode");
    strBTypeName = QStringLiteral("DepartmentName");
    strTypeRootCaption = QStringLiteral("部门");
    blnTypeByParent = true;
    frmSRootSet = new TfrmEmployeeEdit(this);
}

void TfrmEmployeeInfo::FormShow()
{
    TfrmRootBaseInfo::FormShow();
    // The report menu items are added only after the base FormShow has run.
    AddReportMenuItems(*this, {QStringLiteral("N178"), QStringLiteral("N179"), QStringLiteral("N190"),
                               QStringLiteral("N191")});
}
