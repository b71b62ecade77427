#pragma once

#include "framework/frmrootset.h"

class TDBComboBox;
class TDBEdit;

// "会员卡/储值卡编辑": one member or stored-value card. The discount rate shows
// for "固定折扣" only, the stored value for "储值卡" only.
class TfrmCardsInfoEdit : public TfrmRootSet
{
    Q_OBJECT
public:
    explicit TfrmCardsInfoEdit(QWidget *owner = nullptr);

    TDBEdit *suidbCardsCode;
    TDBComboBox *suidbCardType;
    TDBComboBox *suidbSalesType;
    TDBEdit *suidbDiscount;
    TDBEdit *suidbSendDate;
    TDBEdit *suidbBeginDate;
    TDBEdit *suidbAmount;

    void IniForm() override;

protected:
    bool CheckData() override;

private:
    void showByKind();
};
