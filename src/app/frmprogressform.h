#pragma once

#include "app/frmrootdialog.h"

class QProgressBar;
class QTimer;

// The borderless progress window of a long database step: its timer creeps
// the bar on by itself, and the step's owner pushes it on with step().
class TfrmProgressForm : public TfrmRootDialog
{
    Q_OBJECT
public:
    explicit TfrmProgressForm(QWidget *parent = nullptr);

    QProgressBar *suiProgressBar1;
    QTimer *Timer1;
    int intProgressMax = 0;   // 0 means 100
    int intTimerIntervel = 0; // ms; 0 means 100

    // The step message (WM_USER+2 with the step in its word parameter).
    void step(int amount);

protected:
    // A progress window is no module: no rights check and no log lines.
    void FormShow() override;
    void FormClose(TCloseAction &action) override;
    void showEvent(QShowEvent *event) override;

private:
    void Timer1Timer();
};
