/*
 * Asks for an administrator's name and password, checks them against the database it was given,
 * and sets Loginflag to 1 only for a matching administrator row that is not stopped. The base
 * dialog's show and close handling runs only when that database is the data module's shared
 * connection. The opener reads Loginflag after the dialog closes, and each showing resets it to 0.
 */
#include "app/frmopertorlogin.h"

#include "app/accountsets.h"
#include "app/dmfm.h"
#include "app/rights.h"
#include "platform/services.h"

#include <QtWidgets/QComboBox>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>

namespace {

bool onSharedConnection(const Database &db)
{
    // Compares addresses: true only when db is the data module's own connection object, not merely
    // another connection to the same server.
    return TDMFM::instance() && &TDMFM::instance()->PADOConnetion1 == &db;
}

} // namespace

TfrmOpertorLogin::TfrmOpertorLogin(Database &db, QWidget *parent)
    : TfrmRootDialog(QStringLiteral("frmOpertorLogin"), parent), m_db(db)
{
    setWindowTitle(QStringLiteral("用户登陆"));
    suicmbName = new QComboBox(this);
    suicmbName->setObjectName(QStringLiteral("suicmbName"));
    suicmbName->setEditable(true); // a drop-down the name may also be typed into
    suicmbPassword = new QLineEdit(this);
    suicmbPassword->setObjectName(QStringLiteral("suicmbPassword"));
    suicmbPassword->setEchoMode(QLineEdit::Password);
    suibtLogin = new QPushButton(QStringLiteral("确定"), this);
    suibtLogin->setObjectName(QStringLiteral("suibtLogin"));
    suibtCancel = new QPushButton(QStringLiteral("取消"), this);
    suibtCancel->setObjectName(QStringLiteral("suibtCancel"));
    connect(suibtLogin, &QPushButton::clicked, this, &TfrmOpertorLogin::suibtLoginClick);
    connect(suibtCancel, &QPushButton::clicked, this, &QWidget::close);

    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("用户名："), suicmbName);
    form->addRow(QStringLiteral("密  码："), suicmbPassword);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(suibtLogin);
    buttons->addWidget(suibtCancel);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);
}

void TfrmOpertorLogin::FormShow()
{
    // Reset on each showing, so a cancelled dialog never reports an earlier success.
    Loginflag = 0;
    // The operator log belongs to the open account set; another set's
    // administrator check leaves it alone.
    if (onSharedConnection(m_db))
        TfrmRootDialog::FormShow();
    suicmbName->clear();
    // The names come from m_db, so the list shows that set's operators.
    suicmbName->addItems(operatorNames(m_db, true));
    if (suicmbName->count() > 0)
        suicmbName->setCurrentIndex(0);
}

void TfrmOpertorLogin::FormClose(TCloseAction &action)
{
    if (onSharedConnection(m_db))
        TfrmRootDialog::FormClose(action);
}

void TfrmOpertorLogin::suibtLoginClick()
{
    // Both the name and the password are trimmed before they are compared.
    const QString name = suicmbName->currentText().trimmed();
    const QString password = suicmbPassword->text().trimmed();
    // A name that is not a system user is rejected before any password is checked.
    if (!IsSystemUserName(m_db, name)) {
        ShowHint(QStringLiteral("只有系统管理员才可以进行该操作！"));
        return;
    }
    // Only the administrators of that name: another operator's password proves nothing.
    QList<OperatorRow> rows = operatorsNamed(m_db, name, true);
    // Only rows flagged SystemFlag stay, so an ordinary operator with the same name cannot pass
    // with his own password.
    rows.removeIf([](const OperatorRow &r) { return !r.SystemFlag; });
    const OperatorRow *row = withPassword(rows, password);
    if (!row) {
        ShowError(QStringLiteral("密码错误！"));
        return;
    }
    // A stopped administrator is refused even with the right password.
    if (row->StopFlag) {
        ShowError(QStringLiteral("该用户帐号已停止！请与系统管理员联系"));
        return;
    }
    Loginflag = 1;
    // On every failing path Loginflag stays 0 and the dialog stays open for another try.
    close();
}
