#pragma once

#include "basedata/windowparts.h"
#include "framework/frmrootset.h"

class TDBCheckBox;
class TDBComboBox;
class TDBEdit;
class TDBLookupComboBox;

// "员工资料编辑": one employee. A new one starts in the department chosen in
// the list's tree, as a salesman taking part in attendance; the department
// is chosen in the department tree. Shop assistants name a shop and counter.
class TfrmEmployeeEdit : public TfrmRootSet
{
    Q_OBJECT
public:
    explicit TfrmEmployeeEdit(QWidget *owner = nullptr);

    TDBEdit *suidbEmployeeCode;
    TDBEdit *suidbEmployeeName;
    PickField suiDepartment; // DepartmentName and "......."
    TDBComboBox *suidbSex;
    TDBComboBox *suidbDiploma;
    TDBCheckBox *suidbCountermanFlag;
    TDBCheckBox *suidbIsKq;
    TDBCheckBox *suidbStopFlag;
    TDBCheckBox *suidbQTEmployeeFlag;
    TDBLookupComboBox *suidbShopNo;
    TDBLookupComboBox *suidbShopTemNo;

    void IniForm() override;
    void AddData() override;
    bool SaveData() override;
    void btDepartmentClick();
    bool FormKeyDown(QKeyEvent *event) override;

protected:
    bool CheckData() override;

private:
    void showShopFields();
    void loadShopTems();
};
