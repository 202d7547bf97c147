// The inbox and outbox folders of the file automation, beside the program.
#include "automation_dirs.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace {

QString programSubdir(const QString &name)
{
    // Without an application object there is no program directory; an empty base would
    // otherwise turn the folder into one at the filesystem root.
    if (!QCoreApplication::instance())
        return QString();
    const QString appDir = QCoreApplication::applicationDirPath();
    if (appDir.isEmpty())
        return QString();
    const QString path = QDir(appDir).absoluteFilePath(name);
    // Owner-only: other users have no business reading received traffic or planting requests.
    // The path is returned whether or not this worked.
    if (!QFileInfo::exists(path))
        QDir(appDir).mkdir(name, QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                     | QFileDevice::ExeOwner);
    return path;
}

} // namespace

QString inboxDirPath()
{
    return programSubdir(QStringLiteral("inbox"));
}

QString outboxDirPath()
{
    return programSubdir(QStringLiteral("outbox"));
}
