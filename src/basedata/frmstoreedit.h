#pragma once

#include "basedata/windowparts.h"
#include "framework/frmrootset.h"

class TDBEdit;

// "仓库资料编辑": one warehouse; its keeper is any employee not stopped.
class TfrmStoreEdit : public TfrmRootSet
{
    Q_OBJECT
public:
    explicit TfrmStoreEdit(QWidget *owner = nullptr);

    TDBEdit *suidbStoreCode;
    TDBEdit *suidbStoreName;
    PickField suiEmployee; // the keeper's EmployeeName and "......."

    void IniForm() override;
    void btEmployeeClick();
    bool FormKeyDown(QKeyEvent *event) override;

protected:
    bool CheckData() override;
};
