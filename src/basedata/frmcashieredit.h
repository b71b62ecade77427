#pragma once

#include "framework/frmrootset.h"

class TDBEdit;
class TDBLookupComboBox;

// "收银员资料编辑": one till cashier of a shop. The till functions a cashier
// may use come with the retail windows.
class TfrmCashierEdit : public TfrmRootSet
{
    Q_OBJECT
public:
    explicit TfrmCashierEdit(QWidget *owner = nullptr);

    TDBEdit *suidbCashierCode;
    TDBEdit *suidbCashierName;
    TDBEdit *suidbPassword;
    TDBLookupComboBox *suidbShopNo;
    TDBLookupComboBox *suidbPremiumType;

    void IniForm() override;

protected:
    bool CheckData() override;
};
