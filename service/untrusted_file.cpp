// Capped reading of a regular file that refuses links, pipes and devices at open time.
#include "untrusted_file.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace movra {
namespace {

using Status = UntrustedFileRead::Status;

// Opens the path itself (never a link target); NotPlain for anything but a regular file.
Status openPlain(const QString &path, QFile &file)
{
#ifdef Q_OS_UNIX
    const int fd = ::open(QFile::encodeName(path).constData(),
                          O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return errno == ELOOP ? Status::NotPlain : Status::Unreadable;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return Status::NotPlain;
    }
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return Status::Unreadable;
    }
    return Status::Ok;
#else
    const QFileInfo info(path);
    if (info.isSymLink() || !info.isFile())
        return Status::NotPlain;
    file.setFileName(path);
    return file.open(QIODevice::ReadOnly) ? Status::Ok : Status::Unreadable;
#endif
}

} // namespace

UntrustedFileRead readPlainFile(const QString &path, qint64 maxBytes)
{
    UntrustedFileRead result;
    QFile file;
    result.status = openPlain(path, file);
    if (result.status != Status::Ok)
        return result;

    // One byte past the cap tells a file at the cap from a larger one without trusting its size.
    const QByteArray bytes = file.read(maxBytes + 1);
    if (file.error() != QFileDevice::NoError) {
        result.status = Status::Unreadable;
        return result;
    }
    if (bytes.size() > maxBytes) {
        result.status = Status::TooLarge;
        return result;
    }
    result.bytes = bytes;
    return result;
}

} // namespace movra
