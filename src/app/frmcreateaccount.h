#pragma once

#include "app/frmrootdialog.h"
#include "app/registerservice.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QStackedWidget;
class QWidget;

// "帐套选项": page 0 creates an account set from a template (empty or with
// sample data) or from an account-set file; page 1 edits the options of an
// account set's register row. The opener picks the page, shows it modally
// and may read AccountName and DBName, set only by a creation of this showing.
class TfrmCreateAccount : public TfrmRootDialog
{
    Q_OBJECT
public:
    explicit TfrmCreateAccount(QWidget *parent = nullptr);

    QString AccountName;
    QString DBName;

    QStackedWidget *PageControl1;
    QWidget *TabSheet1;
    QWidget *TabSheet2;

    // Page 0.
    QLineEdit *suiedtAccountName;
    QLineEdit *suiedtDBName;
    QRadioButton *suichkEmpty;
    QRadioButton *suichkDemo;
    QCheckBox *suichkVista; // attach an account-set file instead of a template
    QPushButton *suibtNext;
    QPushButton *suibtCCancel;

    // Page 1, the options of the register row.
    QCheckBox *suidbchkMiStorage;
    QCheckBox *suidbchkUCostSale;
    QCheckBox *suidbchkPrintPrivew;
    QCheckBox *suidbUsesOA;
    QComboBox *suicmbGetBillType;
    QLabel *lblOrderNo;
    QSpinBox *suiOrderNo;
    QComboBox *suiSaleGetType;
    QLineEdit *suiCPriceY;
    QComboBox *suiBuyGetType;
    QLineEdit *suiCpriceX;
    QComboBox *suicmbStoreType;
    QCheckBox *suidbchkBirthAlarm;
    QSpinBox *suidbeBDay;
    QCheckBox *suidbchkPosFlag;
    QPushButton *suibtSave;
    QPushButton *suibtCancel;

    // The first failing rule shows its message and returns false.
    bool CheckAccount(const QString &accountName, const QString &dbName);
    void suibtNextClick();
    void suibtSaveClick();
    // Copies the saved row into the login context.
    void LoadAccountOptions();

protected:
    void IniForm() override;
    void FormShow() override;

private:
    void showOptionsOf(const AccountSet &row);
    void suicmbGetBillTypeChange();
    QString chooseAccountFile();

    AccountSet m_row; // the register row of the options page
};
