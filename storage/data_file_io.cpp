// File-system helpers of the data-file container.
#include "data_file_io.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QSaveFile>

namespace secure_config {

namespace {

constexpr QFile::Permissions kPrivateFolder =
    QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;
constexpr QFile::Permissions kPrivateFile = QFile::ReadOwner | QFile::WriteOwner;
constexpr int kMaxAsideAttempts = 1000;
constexpr int kReadChunk = 64 * 1024;

} // namespace

FileRead readBoundedFile(const QString &path, QByteArray *content)
{
    content->clear();
    if (path.isEmpty())
        return FileRead::Absent;
    const QFileInfo info(path);
    if (!info.exists())
        return FileRead::Absent;
    // Only regular files: opening a pipe or device could block or never end.
    if (!info.isFile())
        return FileRead::Unopenable;
    if (info.size() > kMaxDataFileSize)
        return FileRead::TooLarge;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return FileRead::Unopenable;
    // Read in pieces rather than asking for the limit at once (that would allocate it),
    // and go one byte past the limit so a file that grew after the size check is caught.
    content->reserve(info.size());
    char chunk[kReadChunk];
    for (;;) {
        const qint64 got = file.read(chunk, sizeof chunk);
        if (got < 0) {
            content->clear();
            return FileRead::Unopenable;
        }
        if (got == 0)
            return FileRead::Read;
        content->append(chunk, got);
        if (content->size() > kMaxDataFileSize) {
            content->clear();
            return FileRead::TooLarge;
        }
    }
}

QByteArray readFileBytes(const QString &path)
{
    QByteArray content;
    return readBoundedFile(path, &content) == FileRead::Read ? content : QByteArray();
}

bool createPrivateFolder(const QString &folderPath)
{
    if (folderPath.isEmpty())
        return false;
    const QString cleanPath = QDir::cleanPath(QFileInfo(folderPath).absoluteFilePath());
    const QFileInfo info(cleanPath);
    if (info.isDir())
        return true;
    if (info.exists())
        return false; // a file is in the way
    const QString parent = info.absolutePath();
    if (parent == cleanPath || !createPrivateFolder(parent))
        return false;
    // Another process may create it at the same moment; the result is what counts.
    QDir().mkdir(cleanPath, kPrivateFolder);
    return QFileInfo(cleanPath).isDir();
}

bool replaceFileAtomically(const QString &path, const QByteArray &content)
{
    if (path.isEmpty())
        return false;
    QSaveFile file(path);
    // Unbuffered, so a short write (disk full, quota) shows in write()'s result: a buffered
    // write that fails only while flushing still lets commit() put a truncated file in place.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return false;
    // The temporary file becomes the data file, so it gets the final mode now.
    file.setPermissions(kPrivateFile);
    if (file.write(content) != content.size()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

QString setAsideUnreadable(const QString &path)
{
    if (path.isEmpty())
        return {};
    const QString stamp =
        QLocale::c().toString(QDateTime::currentDateTime(), QStringLiteral("yyyyMMdd-HHmmss"));
    const QString base = path + QStringLiteral(".unreadable-") + stamp;
    for (int attempt = 1; attempt <= kMaxAsideAttempts; ++attempt) {
        const QString candidate =
            attempt == 1 ? base : base + QLatin1Char('-') + QString::number(attempt);
        if (QFileInfo::exists(candidate) || QFileInfo(candidate).isSymLink())
            continue;
        // QFile::rename never replaces an existing file.
        if (QFile::rename(path, candidate))
            return candidate;
        // Only a name taken in the meantime is worth another try.
        if (!QFileInfo::exists(candidate))
            return {};
    }
    return {};
}

} // namespace secure_config
