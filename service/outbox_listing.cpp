// Listing the outbox folder, oldest request first.
#include "outbox_listing.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>

#include <algorithm>

namespace movra {

bool OutboxFile::sameVersion(const OutboxFile &other) const
{
    return path == other.path && modifiedMs == other.modifiedMs && size == other.size;
}

QList<OutboxFile> listOutboxFiles(const QString &dir)
{
    QList<OutboxFile> files;
    if (dir.isEmpty())
        return files;
    // Without QDir::System, pipes, sockets and devices are left out too.
    const QFileInfoList infos = QDir(dir).entryInfoList({QStringLiteral("*.json")},
                                                        QDir::Files | QDir::NoSymLinks,
                                                        QDir::Unsorted);
    for (const QFileInfo &info : infos) {
        if (info.isSymLink() || !info.isFile())
            continue;
        files.append({info.absoluteFilePath(), info.fileName(),
                      info.lastModified().toMSecsSinceEpoch(), info.size()});
    }
    std::stable_sort(files.begin(), files.end(), [](const OutboxFile &a, const OutboxFile &b) {
        return a.modifiedMs < b.modifiedMs;
    });
    return files;
}

} // namespace movra
