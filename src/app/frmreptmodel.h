#pragma once

#include "app/frmrootdialog.h"
#include "platform/dataset.h"

class DataGrid;
class QPushButton;

// "选择模板": the template of a module that a new one starts as a copy of.
class TfrmReptModel : public TfrmRootDialog
{
    Q_OBJECT
public:
    explicit TfrmReptModel(QWidget *parent = nullptr);

    QString strModuleModel; // the module, set by the caller
    QString strReptNo;      // the chosen ReportNo; empty when none was chosen

    DataSet dtsReptModel;
    DataGrid *dbgReptModel;
    QPushButton *suibtSave;
    QPushButton *suibtCancel;

    void suibtSaveClick();
    void suibtCancelClick();
    void dbgReptModelDblClick();

protected:
    void IniForm() override;
};
