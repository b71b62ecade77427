/*
 * Shows a single-OK information message through the platform message service.
 */
#include "app/infobox.h"

#include "platform/services.h"

void ShowInfoBox(const QString &text, const QString &caption)
{
    services::messages().show({caption, text, MessageIcon::Information, MessageButtons::Ok});
}
