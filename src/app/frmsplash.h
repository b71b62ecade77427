#pragma once

#include "app/frmrootdialog.h"

class QLabel;
class QProgressBar;
class QTimer;

// The splash shown while the start-up connects to the server.
class TfrmSplash : public TfrmRootDialog
{
    Q_OBJECT
public:
    explicit TfrmSplash(QWidget *parent = nullptr);

    QLabel *Image1;
    QLabel *lblMsg;
    QLabel *lblTime; // hidden clock
    QProgressBar *Animate1;
    QTimer *Timer1;

    void startAnimation();
    void stopAnimation();

protected:
    void IniForm() override;

private:
    void Timer1Timer();
};
