/*
 * Builds the modal root dialog, with a title and close button only, and centres it on its screen
 * whenever the program shows it.
 */
#include "app/frmrootdialog.h"

#include <QtGui/QScreen>
#include <QtGui/QShowEvent>

TfrmRootDialog::TfrmRootDialog(const QString &componentName, QWidget *parent)
    : TfrmRootSui(componentName, parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setModal(true);
}

void TfrmRootDialog::showEvent(QShowEvent *event)
{
    // Only shows the program asks for recentre it, so a show raised by the window system keeps the
    // current position.
    if (!event->spontaneous())
        if (QScreen *s = screen())
            move(s->availableGeometry().center() - rect().center());
    TfrmRootSui::showEvent(event);
}
