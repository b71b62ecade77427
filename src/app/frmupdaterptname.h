#pragma once

#include "app/frmrootdialog.h"

class QLineEdit;
class QPushButton;

// The new name of a print template, taken as typed.
class TfrmUpdateRptName : public TfrmRootDialog
{
    Q_OBJECT
public:
    explicit TfrmUpdateRptName(QWidget *parent = nullptr);

    QString strNewName; // the new name; empty when cancelled

    QLineEdit *suiEdit1;
    QPushButton *suiButton2; // "确 定"
    QPushButton *suiButton1; // "取 消"

    void suiButton2Click();
    void suiButton1Click();

protected:
    void FormShow() override;
};
