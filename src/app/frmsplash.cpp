/*
 * Builds the start-up splash as a frameless, non-modal dialog: a picture, a message, a progress
 * bar and a clock label that the timer refreshes every second. The bar stays still on a 0 to 1
 * range until startAnimation switches it to a busy range, and stopAnimation puts it back. IniForm
 * sets the message, picks the welcome picture and starts the clock.
 */
#include "app/frmsplash.h"

#include "app/dateformats.h"
#include "app/frmlogoimage.h"
#include "app/logincontext.h"

#include <QtCore/QTimer>
#include <QtWidgets/QLabel>
#include <QtWidgets/QProgressBar>
#include <QtWidgets/QVBoxLayout>

TfrmSplash::TfrmSplash(QWidget *parent) : TfrmRootDialog(QStringLiteral("frmSplash"), parent)
{
    // Replaces the flags TfrmRootDialog set, dropping the title and close button, and the next
    // line undoes its modality.
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setModal(false);
    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setAlignment(Qt::AlignCenter);
    lblMsg = new QLabel(this);
    lblMsg->setObjectName(QStringLiteral("lblMsg"));
    lblTime = new QLabel(this);
    lblTime->setObjectName(QStringLiteral("lblTime"));
    // The clock keeps ticking but its label stays hidden until something shows it.
    lblTime->hide();
    Animate1 = new QProgressBar(this);
    Animate1->setObjectName(QStringLiteral("Animate1"));
    Animate1->setTextVisible(false);
    Animate1->setRange(0, 1);
    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(1000);
    connect(Timer1, &QTimer::timeout, this, &TfrmSplash::Timer1Timer);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(Image1);
    layout->addWidget(lblMsg);
    layout->addWidget(Animate1);
    layout->addWidget(lblTime);
}

void TfrmSplash::startAnimation()
{
    Animate1->setRange(0, 0); // a busy bar moves by itself
}

void TfrmSplash::stopAnimation()
{
    Animate1->setRange(0, 1);
}

void TfrmSplash::IniForm()
{
    TfrmRootDialog::IniForm();
    lblMsg->setText(QStringLiteral("正在与服务器建立连接，请稍候..................."));
    // The welcome picture is set only when the title contains this name and the logo holder
    // exists.
    if (ProgramTitle.contains(QStringLiteral("钧岳")))
        if (TfrmLogoImage *logo = TfrmLogoImage::instance())
            Image1->setPixmap(logo->imgSolva_Welcome->pixmap());
    Timer1->start();
}

void TfrmSplash::Timer1Timer()
{
    lblTime->setText(QStringLiteral("当前时间：") + DateTimeToStr(QDateTime::currentDateTime()));
}
