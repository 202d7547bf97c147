// Location and emptying of the debug dumps folder; the emptying never leaves it through a link.
#include "dumps_dir.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

void removeEntry(const QFileInfo &entry);

// Removes everything below a real directory (hidden entries too), then the directory.
void removeDirectory(const QString &path)
{
    const QDir dir(path);
    const QFileInfoList entries = dir.entryInfoList(
        QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot, QDir::NoSort);
    for (const QFileInfo &entry : entries)
        removeEntry(entry);
    QDir().rmdir(path);
}

void removeEntry(const QFileInfo &entry)
{
    // A link (also a broken one, or one to a folder) goes itself; its target is not touched.
    if (entry.isSymLink() || !entry.isDir()) {
        QFile::remove(entry.absoluteFilePath());
        return;
    }
    removeDirectory(entry.absoluteFilePath());
}

} // namespace

QString dumpsDirPath()
{
    const QString path = QDir(QCoreApplication::applicationDirPath()).absoluteFilePath(
        QStringLiteral("dumps"));
    QDir().mkpath(path);
    return path;
}

bool wipeDumpsFolder(const QString &path)
{
    const QFileInfo folder(path);
    if (folder.isSymLink() || !folder.isDir())
        return false;
    const QFileInfoList entries = QDir(path).entryInfoList(
        QDir::Files | QDir::Dirs | QDir::System | QDir::NoDotAndDotDot, QDir::NoSort);
    for (const QFileInfo &entry : entries)
        removeEntry(entry);
    return true;
}

void wipeDumpsDir()
{
    wipeDumpsFolder(dumpsDirPath());
}
