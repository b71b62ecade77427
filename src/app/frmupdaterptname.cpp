/*
 * Asks for a new print template name. OK stores the edit's text in strNewName and closes; Cancel
 * clears it and closes; the caller reads strNewName after exec.
 */
#include "app/frmupdaterptname.h"

#include "app/printtemplates.h"
#include "app/printtemplatewidgets.h"

#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>

TfrmUpdateRptName::TfrmUpdateRptName(QWidget *parent) : TfrmRootDialog(QStringLiteral("frmUpdateRptName"), parent)
{
    suiEdit1 = new QLineEdit(this);
    suiEdit1->setObjectName(QStringLiteral("suiEdit1"));
    // The edit takes no more characters than a template name may hold.
    suiEdit1->setMaxLength(TemplateNameLength);
    suiButton2 = dialogButton(this, "suiButton2", QStringLiteral("确 定"));
    suiButton1 = dialogButton(this, "suiButton1", QStringLiteral("取 消"));
    connect(suiButton2, &QPushButton::clicked, this, &TfrmUpdateRptName::suiButton2Click);
    connect(suiButton1, &QPushButton::clicked, this, &TfrmUpdateRptName::suiButton1Click);
    layOutNameDialog(this, QStringLiteral("报表名称："), suiEdit1, suiButton2, suiButton1);
}

void TfrmUpdateRptName::FormShow()
{
    TfrmRootDialog::FormShow();
    // Cleared on each show, so closing the window any other way reads as cancelled.
    strNewName.clear();
}

void TfrmUpdateRptName::suiButton2Click()
{
    strNewName = suiEdit1->text();
    close();
}

void TfrmUpdateRptName::suiButton1Click()
{
    strNewName.clear();
    close();
}
