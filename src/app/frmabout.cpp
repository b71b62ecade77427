/*
 * Builds the about dialog's labels and OK button in the constructor. IniForm then fills them from
 * the login context, from the open account set's upgrade history and from the installation's
 * support information.
 */
#include "app/frmabout.h"

#include "app/dbconnect.h"
#include "app/dmfm.h"
#include "app/logincontext.h"
#include "app/menuextras.h"
#include "platform/database.h"

#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

TfrmAbout::TfrmAbout(QWidget *parent) : TfrmRootDialog(QStringLiteral("frmAbout"), parent)
{
    setWindowTitle(QStringLiteral("关于"));
    lblTitle = new QLabel(this);
    lblTitle->setObjectName(QStringLiteral("lblTitle"));
    QFont big = lblTitle->font();
    big.setPointSize(big.pointSize() + 4);
    big.setBold(true);
    lblTitle->setFont(big);
    lblVersion = new QLabel(this);
    lblVersion->setObjectName(QStringLiteral("lblVersion"));
    lblSupport = new QLabel(this);
    lblSupport->setObjectName(QStringLiteral("lblSupport"));
    btnOk = new QPushButton(QStringLiteral("确定"), this);
    btnOk->setObjectName(QStringLiteral("btnOk"));
    connect(btnOk, &QPushButton::clicked, this, &QDialog::accept);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnOk);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 20, 24, 16);
    layout->setSpacing(10);
    layout->addWidget(lblTitle);
    layout->addWidget(lblVersion);
    layout->addWidget(lblSupport);
    layout->addLayout(buttons);
}

void TfrmAbout::IniForm()
{
    lblTitle->setText(ProgramTitle);
    // The edition title is empty for any code but 19, which leaves only the prefix.
    QString version = QStringLiteral("版本：") + GetVersionName(EditionCode);
    // The version of the account set, when one is open.
    if (TDMFM *dm = TDMFM::instance(); dm && dm->PADOConnetion1.isOpen())
        version += QStringLiteral(" V") + GetDBVersion(dm->PADOConnetion1);
    lblVersion->setText(version);
    const SupportInfo support = readSupportInfo();
    // One label holds two lines: the pre-sales number, then the after-sales number.
    lblSupport->setText(QStringLiteral("售前热线：") + support.preSalesPhone + QStringLiteral("\n售后热线：")
                        + support.afterSalesPhone);
}
