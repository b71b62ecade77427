/*
 * Asks for the name of a new print template. OK stores the trimmed text in strReptName and closes;
 * Cancel clears it and closes. The caller therefore reads an empty name as "no name given".
 */
#include "app/frmrepnameinput.h"

#include "app/printtemplates.h"
#include "app/printtemplatewidgets.h"
#include "platform/services.h"

#include <QtWidgets/QFormLayout>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>

TfrmRepNameInPut::TfrmRepNameInPut(QWidget *parent) : TfrmRootDialog(QStringLiteral("frmRepNameInPut"), parent)
{
    setWindowTitle(QStringLiteral("报表名称输入"));
    suiEdtName = new QLineEdit(this);
    suiEdtName->setObjectName(QStringLiteral("suiEdtName"));
    // The typed name can never be longer than TemplateNameLength.
    suiEdtName->setMaxLength(TemplateNameLength);
    suibtSave = dialogButton(this, "suibtSave", QStringLiteral("确  定"));
    suibtCancel = dialogButton(this, "suibtCancel", QStringLiteral("取  消"));
    connect(suibtSave, &QPushButton::clicked, this, &TfrmRepNameInPut::suibtSaveClick);
    connect(suibtCancel, &QPushButton::clicked, this, &TfrmRepNameInPut::suibtCancelClick);
    layOutNameDialog(this, QStringLiteral("报表名称"), suiEdtName, suibtSave, suibtCancel);
}

void TfrmRepNameInPut::suibtSaveClick()
{
    const QString name = suiEdtName->text().trimmed();
    // Whitespace-only input trims to empty and is refused, and the dialog stays open with
    // strReptName unchanged.
    if (name.isEmpty()) {
        ShowHint(QStringLiteral("名称不能为空！"));
        return;
    }
    strReptName = name;
    close();
}

void TfrmRepNameInPut::suibtCancelClick()
{
    strReptName.clear();
    close();
}
