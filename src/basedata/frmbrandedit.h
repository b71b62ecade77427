#pragma once

#include "framework/frmrootset.h"

class TDBEdit;

// "品牌资料编辑": one brand; its code is typed, never proposed.
class TfrmBrandEdit : public TfrmRootSet
{
    Q_OBJECT
public:
    explicit TfrmBrandEdit(QWidget *owner = nullptr);

    TDBEdit *suidbBrandCode;
    TDBEdit *suidbBrandName;

protected:
    bool CheckData() override;
};
