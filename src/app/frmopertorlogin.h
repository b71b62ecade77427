#pragma once

#include "app/frmrootdialog.h"

class Database;
class QComboBox;
class QLineEdit;
class QPushButton;

// "用户登陆": an administrator of an account set enters his password before
// something is done to that set (its deletion). It checks against the
// database of `db`, which need not be the shared connection's.
class TfrmOpertorLogin : public TfrmRootDialog
{
    Q_OBJECT
public:
    explicit TfrmOpertorLogin(Database &db, QWidget *parent = nullptr);

    int Loginflag = 0; // 1: an administrator entered his password
    QComboBox *suicmbName;
    QLineEdit *suicmbPassword;
    QPushButton *suibtLogin;
    QPushButton *suibtCancel;

    void suibtLoginClick();

protected:
    void FormShow() override;
    void FormClose(TCloseAction &action) override;

private:
    Database &m_db;
};
