#pragma once

#include "app/frmrootdialog.h"
#include "platform/dataset.h"

class QPushButton;
class TDBEdit;
class TDBMemo;

// "本单位信息": the account set's own firm, the first row of JBOrgan, with
// the organisation code that prefixes its keys. The code is read-only once
// the account set holds business data.
class TfrmOrgan : public TfrmRootDialog
{
    Q_OBJECT
public:
    explicit TfrmOrgan(QWidget *owner = nullptr);

    DataSet dtsOrgan;
    TDBEdit *suidbOrganNO;
    TDBEdit *suidbOrganCode;
    TDBEdit *suidbOrganName;
    TDBEdit *suidbTelephone;
    TDBEdit *suidbFax;
    TDBEdit *suidbLegMan;
    TDBEdit *suidbAddress;
    TDBEdit *suidbEmail;
    TDBEdit *suidbUrl;
    TDBMemo *suidbMemo;
    QPushButton *suidbSave;
    QPushButton *suidbCancel;

    void IniForm() override;
    // Checks, writes JBOrgan in one transaction, then the login context and
    // the register, and closes; a refusal or failure leaves the input.
    void suidbSaveClick();
    bool FormKeyDown(QKeyEvent *event) override;

private:
    bool required(TDBEdit *edit, const QString &message);
    void refuseCode(const QString &message);
};
