// Copying a data folder for keeping.
#include "support_kept_data.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

namespace movra::test {

bool copyFolder(const QString& from, const QString& to)
{
    const QDir source(from);
    if (!source.exists() || !QDir().mkpath(to))
        return false;
    bool copied = true;
    QDirIterator it(from, QDir::Files | QDir::Hidden | QDir::NoSymLinks,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString file = it.next();
        const QString target = QDir(to).filePath(source.relativeFilePath(file));
        // The old file is removed first because QFile::copy does not overwrite an existing target;
        // a removal that fails shows up below as a failed copy.
        QFile::remove(target);
        // copied stands last so each later file is still tried after a failure, while one failure
        // keeps the result false.
        copied = QDir().mkpath(QFileInfo(target).absolutePath()) && QFile::copy(file, target)
                 && copied;
    }
    return copied;
}

} // namespace movra::test
