// The inbox and outbox folders of the file automation, beside the program.
#include "automation_dirs.h"

#include <QCoreApplication>
#include <QDir>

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
    QDir().mkpath(path); // the path is returned whether or not this worked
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
