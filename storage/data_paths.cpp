// Where the station keeps its data files, and where older versions kept them.
#include "data_paths.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace {

// An empty or relative location would put the files at the filesystem root or in the
// current folder; such a location is not used.
bool isUsableLocation(const QString &path)
{
    return !path.isEmpty() && QDir::isAbsolutePath(path) && !QDir(path).isRoot();
}

QString fileInDataDir(const QString &fileName)
{
    const QString dir = appLocalDataDir();
    return dir.isEmpty() ? QString() : dir + QLatin1Char('/') + fileName;
}

} // namespace

QString appLocalDataDir()
{
    const QString standard = QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
    if (isUsableLocation(standard))
        return standard;
    const QString home = QDir::homePath();
    if (!isUsableLocation(home))
        return QString();
    return home + QLatin1String("/.movra-app");
}

bool ensureAppLocalDataDir()
{
    const QString path = appLocalDataDir();
    if (path.isEmpty())
        return false;
    const QDir dir(path);
    if (dir.exists())
        return true;
    // The parents are shared folders; only our own folder is closed to other users.
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        return false;
    const QFileDevice::Permissions ownerOnly =
        QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;
    return QDir().mkdir(path, ownerOnly) || dir.exists();
}

QString settingsFilePath()
{
    return fileInDataDir(QStringLiteral("movra-app-settings.json"));
}

QString sessionsFilePath()
{
    return fileInDataDir(QStringLiteral("movra-sessions.json"));
}

QString messagesFilePath()
{
    return fileInDataDir(QStringLiteral("movra-messages.json"));
}

QStringList legacyDataFileCandidates(const QString &fileName)
{
    QStringList candidates;
    const QString roaming = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    const QString config = QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation);
    if (isUsableLocation(roaming))
        candidates.append(roaming + QLatin1Char('/') + fileName);
    if (isUsableLocation(config) && config != roaming)
        candidates.append(config + QLatin1Char('/') + fileName);
    return candidates;
}
