#pragma once

#include "app/frmrootsui.h"

#include <memory>

class DataSet;
class DataSetModel;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class QTableView;
class QWidget;

// "系统配置", the start dialog: server settings (page 0, shown when the server
// did not answer), the choice of an account set (page 1) and the operator's
// login (page 2). The opener sets the page, shows it modally and reads
// Loginflag or SelectAccountFlag. Choosing a set connects the shared
// connection to it; a failed connection returns to the previous set.
class TfrmUseAccount : public TfrmRootSui
{
    Q_OBJECT
public:
    explicit TfrmUseAccount(QWidget *parent = nullptr);
    ~TfrmUseAccount() override;

    int Loginflag = 0;         // 1 after a login on page 2
    int SelectAccountFlag = 0; // 1 once a chosen set is connected
    QString strUseNo, strUseCode, strUseName;

    QStackedWidget *pageControl;
    QWidget *tbsConnect;
    QWidget *tbsSelectAccount;
    QWidget *tbsLogin;
    void setActivePage(int page);
    int activePage() const;

    // Page 0.
    QLineEdit *suiSerName;
    QLineEdit *suiSaName;
    QLineEdit *suiSAPasssword;
    QPushButton *suibtCheckSave;
    QPushButton *suiButton5;
    QPushButton *suiButton6;
    QLabel *Label9;
    QLabel *Image7;

    // Page 1.
    std::unique_ptr<DataSet> dtsAccount;
    DataSetModel *accountModel;
    QTableView *dbgAccount;
    QPushButton *suibtCreateAccount;
    QPushButton *suibtDeleteAccount;
    QPushButton *suibtLast;
    QPushButton *suibtNext;
    QPushButton *suibtCancel;

    // Page 2.
    QLabel *imgLogo;
    QComboBox *suicmbName;
    QLineEdit *suidbPassWord;
    QPushButton *suiLgLast;
    QPushButton *suibtLogin;
    QPushButton *suiLgCancel;

    void IniForm() override;
    // Copies the chosen register row into the login context.
    void GetAccountSet();
    virtual bool CheckSelectAccount();
    bool CheckOPerator(const QString &name, const QString &password);
    void IniOperator();
    void DeleteMSDBRecord(int accountNo);

    // The buttons.
    void suibtCheckSaveClick();
    void suiButton5Click();
    void suibtNextClick();
    void suibtLastClick();
    void suibtCreateAccountClick();
    void suibtDeleteAccountClick();
    void suibtLoginClick();
    void suiLgLastClick();
    void Label9Click();
    void Image7Click();

    bool FormKeyDown(QKeyEvent *event) override;

protected:
    void FormShow() override;

private:
    void buildServerPage();
    void buildAccountPage();
    void buildLoginPage();
    int currentAccountNo() const;
    QString currentField(const char *name) const;
};
