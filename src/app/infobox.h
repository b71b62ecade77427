#pragma once

#include <QtCore/QString>

// An OK box with the information icon under a caption of the caller's (the
// standard boxes of platform/services.h fix theirs).
void ShowInfoBox(const QString &text, const QString &caption);
