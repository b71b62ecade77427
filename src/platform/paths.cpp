/*
 * Resolves the installation folder and the folders below it. A folder set by setInstallFolder
 * takes precedence, then the JY_INSTALL_DIR environment variable, then the executable's folder
 * when it is writable, and otherwise the application-data location.
 */
#include "platform/paths.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QStandardPaths>

namespace paths {

namespace {
QString &overrideFolder()
{
    // An empty value means no override is set.
    static QString f;
    return f;
}

QString ensured(const QString &path)
{
    // The result of mkpath is not checked, so the path is returned even when it could not be
    // created.
    QDir().mkpath(path);
    return path;
}
} // namespace

void setInstallFolder(const QString &folder)
{
    overrideFolder() = folder;
}

QString installFolder()
{
    if (!overrideFolder().isEmpty())
        return overrideFolder();
    if (const QByteArray env = qgetenv("JY_INSTALL_DIR"); !env.isEmpty())
        return QString::fromLocal8Bit(env);
    const QString exeDir = QCoreApplication::instance() ? QCoreApplication::applicationDirPath() : QDir::currentPath();
    if (QFileInfo(exeDir).isWritable())
        return exeDir;
    return ensured(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation));
}

QString dataFolder()
{
    return ensured(QDir(installFolder()).filePath(QStringLiteral("Data")));
}

QString tempFolder()
{
    return ensured(QDir(installFolder()).filePath(QStringLiteral("Temp")));
}

QString filePath(const QString &relative)
{
    // Unlike dataFolder and tempFolder, this creates nothing.
    return QDir(installFolder()).filePath(relative);
}

} // namespace paths
