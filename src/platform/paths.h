#pragma once

#include <QtCore/QString>

// The installation folder holds what the program keeps beside itself:
// ConfigServer.ini, Data/, Temp/, Pack/, Source/UserSetting.ini.
namespace paths {

// The executable's folder when writable, else the user's application-data
// folder. Tests point it elsewhere with setInstallFolder().
QString installFolder();
void setInstallFolder(const QString &folder);

QString dataFolder();  // <install>/Data, created on demand
QString tempFolder();  // <install>/Temp, created on demand
QString filePath(const QString &relative); // a path below the install folder

} // namespace paths
