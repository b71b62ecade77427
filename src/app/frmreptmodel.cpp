/*
 * Lets the operator pick one template of the module in strModuleModel. OK or a double click stores
 * the current row's ReportNo as text in strReptNo; Cancel clears it; both close the dialog.
 */
#include "app/frmreptmodel.h"

#include "app/printtemplatewidgets.h"
#include "platform/datagrid.h"

#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

TfrmReptModel::TfrmReptModel(QWidget *parent) : TfrmRootDialog(QStringLiteral("frmReptModel"), parent)
{
    setWindowTitle(QStringLiteral("选择模板"));
    dbgReptModel = makeTemplateGrid(this, dtsReptModel, QStringLiteral("dbgReptModel"));
    suibtSave = dialogButton(this, "suibtSave", QStringLiteral("确  定"));
    suibtCancel = dialogButton(this, "suibtCancel", QStringLiteral("取  消"));
    connect(suibtSave, &QPushButton::clicked, this, &TfrmReptModel::suibtSaveClick);
    connect(suibtCancel, &QPushButton::clicked, this, &TfrmReptModel::suibtCancelClick);
    connect(dbgReptModel, &QAbstractItemView::doubleClicked, this, &TfrmReptModel::dbgReptModelDblClick);

    auto *content = new QVBoxLayout;
    content->addWidget(dbgReptModel);
    layOutDialog(this, content, suibtSave, suibtCancel);
    resize(420, 320);
}

void TfrmReptModel::IniForm()
{
    // strModuleModel must be set before the dialog is shown, because the list is opened from it
    // here.
    OpenTemplateList(dtsReptModel, strModuleModel);
}

void TfrmReptModel::suibtSaveClick()
{
    // With a closed or empty list, strReptNo is left unchanged, so a caller that never set it sees
    // no choice.
    if (dtsReptModel.isActive() && !dtsReptModel.isEmpty())
        strReptNo = dtsReptModel.field(QStringLiteral("ReportNo")).asString();
    close();
}

void TfrmReptModel::suibtCancelClick()
{
    strReptNo.clear();
    close();
}

void TfrmReptModel::dbgReptModelDblClick()
{
    suibtSaveClick();
}
