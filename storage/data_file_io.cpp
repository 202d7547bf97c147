// File-system helpers of the data-file container.
#include "data_file_io.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QRandomGenerator>

#include <filesystem>
#include <new>
#include <system_error>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

namespace secure_config {

namespace {

constexpr QFile::Permissions kPrivateFolder =
    QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;
constexpr QFile::Permissions kPrivateFile = QFile::ReadOwner | QFile::WriteOwner;
constexpr int kMaxAsideAttempts = 1000;
constexpr int kReadChunk = 64 * 1024;
const QLatin1String kTemporaryInfix(".saving-");
constexpr int kTemporarySuffixLength = 6;
constexpr int kMaxTemporaryAttempts = 100;

/* Reads the file into one buffer of the size it had when looked at; a file that grew since
 * is read on in pieces, a file that shrank is cut to what was there. */
FileRead readOpenFile(QFile &file, qsizetype expected, QByteArray *content,
                      ReadBufferAllocator allocate)
{
    if (expected > 0) {
        *content = allocate(expected);
        if (content->size() != expected)
            return FileRead::OutOfMemory;
    }
    qsizetype filled = 0;
    while (filled < expected) {
        const qint64 got = file.read(content->data() + filled, expected - filled);
        if (got < 0)
            return FileRead::Unopenable;
        if (got == 0)
            break;
        filled += qsizetype(got);
    }
    content->truncate(filled);
    char chunk[kReadChunk];
    for (;;) {
        const qint64 got = file.read(chunk, sizeof chunk);
        if (got < 0)
            return FileRead::Unopenable;
        if (got == 0)
            return FileRead::Read;
        content->append(chunk, got);
        if (content->size() > kMaxDataFileSize)
            return FileRead::TooLarge;
    }
}

QString randomSuffix()
{
    static const char kAlphabet[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    QString suffix;
    for (int i = 0; i < kTemporarySuffixLength; ++i)
        suffix += QLatin1Char(kAlphabet[QRandomGenerator::global()->bounded(int(sizeof kAlphabet) - 1)]);
    return suffix;
}

/* A new temporary file beside the target, created exclusively and private from the start. */
bool openNewTemporary(const QString &target, QFile &temporary)
{
    for (int attempt = 0; attempt < kMaxTemporaryAttempts; ++attempt) {
        temporary.setFileName(target + kTemporaryInfix + randomSuffix());
        // Unbuffered, so a short write (disk full, quota) shows in write()'s result.
        if (temporary.open(QIODevice::WriteOnly | QIODevice::NewOnly | QIODevice::Unbuffered,
                           kPrivateFile))
            return true;
        if (!QFileInfo::exists(temporary.fileName()))
            return false; // not a name clash: the folder refuses new files
    }
    return false;
}

bool syncToDisk(QFile &file)
{
#ifdef Q_OS_UNIX
    return ::fsync(file.handle()) == 0;
#else
    return file.flush();
#endif
}

/* Renames over an existing file in one step (rename(2), MoveFileEx with replace). */
bool renameOver(const QString &from, const QString &to, std::error_code &error)
{
    std::filesystem::rename(std::filesystem::path(from.toStdU16String()),
                            std::filesystem::path(to.toStdU16String()), error);
    return !error;
}

/* A symbolic link at the path is followed, so the file it points to is the one replaced. */
QString replacementTarget(const QString &path)
{
    const QFileInfo info(path);
    return info.isSymLink() ? info.symLinkTarget() : path;
}

/* Temporary files of earlier saves of the file, left behind when a save was killed. */
void removeStaleTemporaries(const QString &target)
{
    const QFileInfo info(target);
    QDir folder = info.absoluteDir();
    const QStringList stale =
        folder.entryList({temporaryFilePattern(target)}, QDir::Files | QDir::Hidden | QDir::System);
    for (const QString &name : stale)
        folder.remove(name);
}

} // namespace

QString temporaryFilePattern(const QString &path)
{
    return QFileInfo(path).fileName() + kTemporaryInfix
           + QString(kTemporarySuffixLength, QLatin1Char('?'));
}

QByteArray allocateReadBuffer(qsizetype size)
{
    try {
        QByteArray buffer(size, Qt::Uninitialized);
        return buffer.size() == size ? buffer : QByteArray();
    } catch (const std::bad_alloc &) {
        return {};
    }
}

FileRead readBoundedFile(const QString &path, QByteArray *content, ReadBufferAllocator allocate)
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
    try {
        const FileRead result = readOpenFile(file, qsizetype(info.size()), content, allocate);
        if (result != FileRead::Read)
            content->clear();
        return result;
    } catch (const std::bad_alloc &) {
        content->clear();
        return FileRead::OutOfMemory;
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

bool replaceFileAtomically(const QString &path, const QByteArray &content, QString *error)
{
    const auto fail = [error](const QString &reason) {
        if (error)
            *error = reason;
        return false;
    };
    if (path.isEmpty())
        return fail(QStringLiteral("no file name"));
    const QString target = replacementTarget(path);
    QFile temporary;
    if (!openNewTemporary(target, temporary))
        return fail(temporary.errorString());
    const bool written = temporary.write(content) == content.size() && syncToDisk(temporary);
    QString writeError = temporary.errorString();
    temporary.close();
    if (written && temporary.error() != QFileDevice::NoError)
        writeError = temporary.errorString();
    if (!written || temporary.error() != QFileDevice::NoError) {
        QFile::remove(temporary.fileName());
        return fail(writeError);
    }
    std::error_code renameError;
    if (!renameOver(temporary.fileName(), target, renameError)) {
        QFile::remove(temporary.fileName());
        return fail(QString::fromStdString(renameError.message()));
    }
    removeStaleTemporaries(target);
    return true;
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

bool moveAsideIfPresent(const QString &path)
{
    const QFileInfo info(path);
    if (!info.exists() && !info.isSymLink())
        return true;
    return !setAsideUnreadable(path).isEmpty();
}

bool moveAsideBeforeWriting(const QString &path, bool &pending)
{
    if (!pending)
        return true;
    if (!moveAsideIfPresent(path))
        return false;
    pending = false;
    return true;
}

} // namespace secure_config
