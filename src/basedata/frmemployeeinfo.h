#pragma once

#include "framework/frmrootbaseinfo.h"

// "员工资料": the employees beside the department tree; also "导购员/柜组设置".
class TfrmEmployeeInfo : public TfrmRootBaseInfo
{
    Q_OBJECT
public:
    explicit TfrmEmployeeInfo(QWidget *owner = nullptr);

protected:
    void FormShow() override;
};
