#pragma once

#include "app/frmrootdialog.h"

class QLabel;
class QPushButton;

// "关于": the product title, the edition and the account set's version, and
// the maker's support lines of the installation.
class TfrmAbout : public TfrmRootDialog
{
    Q_OBJECT
public:
    explicit TfrmAbout(QWidget *parent = nullptr);

    QLabel *lblTitle;
    QLabel *lblVersion;
    QLabel *lblSupport;
    QPushButton *btnOk;

protected:
    void IniForm() override;
};
