#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QStringList>

namespace report {

// The templates the program delivers, kept with the engine until the account-set
// data carries them: "purchaseorder".
QStringList deliveredTemplateNames();
// The template's file bytes; empty for an unknown name.
QByteArray deliveredTemplate(const QString &name);

} // namespace report
