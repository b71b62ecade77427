/*
 * Registers the shell's about box as a dialog under its class name, then adds the account-set
 * windows.
 */
#include "app/registerwindows.h"

#include "app/frmabout.h"
#include "app/startseams.h"
#include "app/windowregistry.h"

namespace app {

void registerWindows(WindowRegistry &registry)
{
    registry.add<TfrmAbout>(QStringLiteral("TfrmAbout"), WindowKind::Dialog, QStringLiteral("frmAbout"));
    registerAccountSetWindows(registry);
}

} // namespace app
