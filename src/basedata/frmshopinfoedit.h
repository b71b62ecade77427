#pragma once

#include "framework/frmrootset.h"

class TDBEdit;
class TDBLookupComboBox;

// "零售店资料编辑": one retail shop with the warehouse it sells from.
class TfrmShopInfoEdit : public TfrmRootSet
{
    Q_OBJECT
public:
    explicit TfrmShopInfoEdit(QWidget *owner = nullptr);

    TDBEdit *suidbShopCode;
    TDBEdit *suidbShopNAme;
    TDBLookupComboBox *suidbStoreNo;

    void IniForm() override;

protected:
    bool CheckData() override;
};
