#pragma once

#include "app/frmrootdialog.h"
#include "basedata/lookups.h"
#include "platform/dataset.h"
#include "platform/services.h"

#include <QtCore/QDate>

class DataGrid;
class QLineEdit;
class QPushButton;

// "批号选择": the batches of current stock of a goods in a warehouse.
class TfrmSelectLotNo : public TfrmRootDialog
{
    Q_OBJECT
public:
    explicit TfrmSelectLotNo(QWidget *owner = nullptr);

    // Set by the opener.
    QString strLotNo;
    QString strStoreNo;
    QString strGoosNo;
    // The batch chosen.
    bool BlnSelect = false;
    QString strSelectLotNo;
    QDate dtSelectInDate;
    int intSelectValiDay = 0;

    DataSet dtsSelect;
    DataGrid *dbgSelect;
    QLineEdit *edtLotNo;
    QLineEdit *edtValiDay;
    QLineEdit *edtBeginDate;
    QLineEdit *edtEndDate;
    QPushButton *btQuery;
    QPushButton *btOK;
    QPushButton *btCancel;

    void IniForm() override;
    void btQueryClick();
    void btOKClick();
    bool FormKeyDown(QKeyEvent *event) override;

private:
    void openList(const LotQuery &query);
};

// The batch picker for the picker service: the request's prefill is the
// batch, the options "storeNo" and "goodsNo" the warehouse and goods. The row
// returned holds LotNo, InDate and ValiDay.
PickResult pickLotNo(const PickRequest &request);
