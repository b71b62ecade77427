/*
 * Declares the warehouse list form, which overrides only its show step.
 */
#pragma once

#include "framework/frmrootbaseinfo.h"

// "仓库资料": the warehouses.
class TfrmStoreInfo : public TfrmRootBaseInfo
{
    Q_OBJECT
public:
    explicit TfrmStoreInfo(QWidget *owner = nullptr);

protected:
    void FormShow() override;
};
