/*
 * Registers the column-setup dialog with the window registry, under its class name, as a dialog
 * kind with its form name.
 */
#include "framework/registerwindows.h"

#include "app/windowregistry.h"
#include "framework/frmsetcolumns.h"

namespace framework {

void registerWindows(WindowRegistry &registry)
{
    registry.add<TfrmSetColumns>(QStringLiteral("TfrmSetColumns"), WindowKind::Dialog, QStringLiteral("frmSetColumns"));
}

} // namespace framework
