// Listing the outbox folder, oldest request first.
#include "outbox_listing.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>

#include <QFile>
#include <QUtf8StringView>

#include <algorithm>

#ifdef Q_OS_UNIX
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#endif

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
        // The time is in milliseconds since the epoch, matching AutomationClock::wallMs for the
        // settle comparison in poll.
        files.append({info.absoluteFilePath(), info.fileName(),
                      info.lastModified().toMSecsSinceEpoch(), info.size()});
    }
    // stable_sort keeps files of equal time in listing order; e.g. times 500, 200, 200 become 200,
    // 200, 500 with the two 200s in their listed order. With QDir::Unsorted that order is whatever
    // the file system returns.
    std::stable_sort(files.begin(), files.end(), [](const OutboxFile &a, const OutboxFile &b) {
        return a.modifiedMs < b.modifiedMs;
    });
    return files;
}

QList<QByteArray> listUndecodableOutboxNames(const QString &dir)
{
    QList<QByteArray> names;
#ifdef Q_OS_UNIX
    if (dir.isEmpty())
        return names;
    // The folder is read with readdir so each name stays as the raw bytes the file system holds.
    DIR *folder = ::opendir(QFile::encodeName(dir).constData());
    if (!folder)
        return names;
    while (const dirent *entry = ::readdir(folder)) {
        const QByteArray name(entry->d_name);
        // Hidden names, names not ending in ".json" in any letter case, and valid UTF-8 names are
        // skipped; valid names are left to listOutboxFiles.
        if (name.startsWith('.') || !name.toLower().endsWith(".json")
            || QUtf8StringView(name).isValidUtf8())
            continue;
        struct stat st {};
        // fstatat relative to the open folder with AT_SYMLINK_NOFOLLOW checks the entry itself, so
        // a symbolic link is never counted, in line with the NoSymLinks filter of listOutboxFiles.
        if (::fstatat(::dirfd(folder), entry->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0
            && S_ISREG(st.st_mode))
            names.append(name);
    }
    ::closedir(folder);
#else
    Q_UNUSED(dir);
#endif
    return names;
}

} // namespace movra
