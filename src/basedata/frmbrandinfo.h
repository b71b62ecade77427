#pragma once

#include "framework/frmrootbaseinfo.h"

// "品牌资料": the brands goods are sold under.
class TfrmBrandInfo : public TfrmRootBaseInfo
{
    Q_OBJECT
public:
    explicit TfrmBrandInfo(QWidget *owner = nullptr);
};
