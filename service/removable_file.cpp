// Whether the program's own rights allow deleting a file.
#include "removable_file.h"

#include <QFile>
#include <QFileInfo>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace movra {

bool canRemoveFile(const QString &path)
{
    const QString folder = QFileInfo(path).absolutePath();
#ifdef Q_OS_UNIX
    const QByteArray folderName = QFile::encodeName(folder);
    // The effective rights, which are the ones a later unlink runs with.
    if (::faccessat(AT_FDCWD, folderName.constData(), W_OK | X_OK, AT_EACCESS) != 0)
        return false;
    struct stat folderStat {};
    struct stat fileStat {};
    if (::stat(folderName.constData(), &folderStat) != 0
        || ::lstat(QFile::encodeName(path).constData(), &fileStat) != 0)
        return false;
    const uid_t me = ::geteuid();
    return !(folderStat.st_mode & S_ISVTX) || me == 0 || me == folderStat.st_uid
        || me == fileStat.st_uid;
#else
    // A read-only file cannot be deleted there either.
    return QFileInfo(folder).isWritable() && QFileInfo(path).isWritable();
#endif
}

} // namespace movra
