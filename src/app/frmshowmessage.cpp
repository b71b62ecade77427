/*
 * Shows a frameless, always-on-top busy notice: a centred label above a progress bar that animates
 * by itself. The caller sets lblMsg and then calls showNow, which centres, shows and paints it
 * before control returns.
 */
#include "app/frmshowmessage.h"

#include <QtCore/QCoreApplication>
#include <QtGui/QScreen>
#include <QtWidgets/QLabel>
#include <QtWidgets/QProgressBar>
#include <QtWidgets/QVBoxLayout>

TfrmShowMessage::TfrmShowMessage(QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("frmShowMessage"));
    lblMsg = new QLabel(this);
    lblMsg->setObjectName(QStringLiteral("lblMsg"));
    lblMsg->setAlignment(Qt::AlignCenter);
    Animate1 = new QProgressBar(this);
    Animate1->setObjectName(QStringLiteral("Animate1"));
    // A range of 0 to 0 turns the bar into an indeterminate busy indicator.
    Animate1->setRange(0, 0);
    Animate1->setTextVisible(false);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(lblMsg);
    layout->addWidget(Animate1);
    resize(380, 90);
}

void TfrmShowMessage::showNow()
{
    if (QScreen *s = screen())
        move(s->availableGeometry().center() - rect().center());
    show();
    repaint();
    // User input is held back, so a click cannot run other handlers while the busy step waits.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void TfrmShowMessage::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // Repaints at once when it becomes the active window, since the blocked loop may not get round
    // to it.
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        repaint();
}
