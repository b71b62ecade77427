#include "app/registerwindows.h"

#include "app/frmabout.h"
#include "app/windowregistry.h"

namespace app {

void registerWindows(WindowRegistry &registry)
{
    registry.add<TfrmAbout>(QStringLiteral("TfrmAbout"), WindowKind::Dialog, QStringLiteral("frmAbout"));
}

} // namespace app
