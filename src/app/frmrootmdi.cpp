/*
 * Hosts a root window as a child window of an MDI area: showIn wraps, sizes, centres and shows it,
 * and closing sets caFree after the base handler.
 */
#include "app/frmrootmdi.h"

#include <QtWidgets/QMdiArea>
#include <QtWidgets/QMdiSubWindow>

#include <algorithm>

TfrmRootMDI::TfrmRootMDI(const QString &componentName, QWidget *parent)
    : TfrmRoot(componentName, parent, Qt::Widget)
{
}

QMdiSubWindow *TfrmRootMDI::showIn(QMdiArea *area)
{
    QMdiSubWindow *frame = area->addSubWindow(this);
    frame->setAttribute(Qt::WA_DeleteOnClose);
    frame->adjustSize();
    // Centres in the viewport, with each offset clamped at 0 so a frame larger than the area keeps
    // its top-left corner visible.
    frame->move(std::max(0, (area->viewport()->width() - frame->width()) / 2),
                std::max(0, (area->viewport()->height() - frame->height()) / 2));
    frame->show();
    return frame;
}

void TfrmRootMDI::FormClose(TCloseAction &action)
{
    TfrmRoot::FormClose(action);
    // Set after the base handler, so it overrides whatever action the base chose.
    action = caFree;
}
