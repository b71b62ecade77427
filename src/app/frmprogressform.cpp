/*
 * Shows a frameless, non-modal progress bar centred on its owner. The bar creeps forward by one on
 * each timer tick and can be pushed further with step. intProgressMax and intTimerIntervel are
 * read when the form is shown, with zero meaning 100 for both. The timer stops when the form
 * closes.
 */
#include "app/frmprogressform.h"

#include <QtCore/QTimer>
#include <QtGui/QShowEvent>
#include <QtWidgets/QProgressBar>
#include <QtWidgets/QVBoxLayout>

TfrmProgressForm::TfrmProgressForm(QWidget *parent) : TfrmRootDialog(QStringLiteral("frmProgressForm"), parent)
{
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setModal(false);
    suiProgressBar1 = new QProgressBar(this);
    suiProgressBar1->setObjectName(QStringLiteral("suiProgressBar1"));
    // Starts at 10 of the maximum that is set on show.
    suiProgressBar1->setValue(10);
    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    connect(Timer1, &QTimer::timeout, this, &TfrmProgressForm::Timer1Timer);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(suiProgressBar1);
    resize(360, 40);
}

void TfrmProgressForm::FormShow()
{
    // With both defaults the bar moves from 10 to 100 in 90 ticks, about 9 seconds.
    if (intProgressMax == 0)
        intProgressMax = 100;
    if (intTimerIntervel == 0)
        intTimerIntervel = 100;
    suiProgressBar1->setMaximum(intProgressMax);
    Timer1->setInterval(intTimerIntervel);
    Timer1->start();
}

void TfrmProgressForm::FormClose(TCloseAction &)
{
    Timer1->stop();
}

void TfrmProgressForm::showEvent(QShowEvent *event)
{
    TfrmRootDialog::showEvent(event);
    // Centred on its owner rather than on the desktop.
    if (!event->spontaneous() && parentWidget())
        move(parentWidget()->window()->geometry().center() - rect().center());
}

void TfrmProgressForm::Timer1Timer()
{
    // The bar stops climbing at intProgressMax, but the timer keeps running.
    if (suiProgressBar1->value() < intProgressMax)
        suiProgressBar1->setValue(suiProgressBar1->value() + 1);
}

void TfrmProgressForm::step(int amount)
{
    // Clamped at the bar's maximum: a value of 95 with maximum 100 and a step of 10 gives 100.
    suiProgressBar1->setValue(qMin(suiProgressBar1->value() + amount, suiProgressBar1->maximum()));
    // Repaints at once, so the bar updates even while the caller keeps the event loop busy.
    suiProgressBar1->repaint();
}
