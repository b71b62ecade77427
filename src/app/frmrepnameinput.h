#pragma once

#include "app/frmrootdialog.h"

class QLineEdit;
class QPushButton;

// "报表名称输入": the name of a new print template, trimmed; an empty name is
// refused and the dialog stays open.
class TfrmRepNameInPut : public TfrmRootDialog
{
    Q_OBJECT
public:
    explicit TfrmRepNameInPut(QWidget *parent = nullptr);

    QString strReptName; // the name; empty when cancelled

    QLineEdit *suiEdtName;
    QPushButton *suibtSave;
    QPushButton *suibtCancel;

    void suibtSaveClick();
    void suibtCancelClick();
};
