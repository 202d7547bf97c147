// Paths shown in reports, relative to the program's folder.
#include "app_relative_path.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

QString relativePathIn(const QString &baseDir, const QString &path)
{
    const QString relative = QDir(baseDir).relativeFilePath(path);
    // QDir gives a path starting with ".." when the path lies outside baseDir. For example, base
    // /opt/app and path /home/x/log.txt give log.txt.
    if (relative.startsWith(QStringLiteral("..")))
        return QFileInfo(path).fileName();
    return relative;
}

QString appRelativePath(const QString &path)
{
    return relativePathIn(QCoreApplication::applicationDirPath(), path);
}
