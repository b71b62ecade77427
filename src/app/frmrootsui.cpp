/*
 * Passes the caller's window flags on to the root window and fixes the smallest size.
 */
#include "app/frmrootsui.h"

TfrmRootSui::TfrmRootSui(const QString &componentName, QWidget *parent, Qt::WindowFlags flags)
    : TfrmRoot(componentName, parent, flags)
{
    setMinimumSize(130, 23);
}
