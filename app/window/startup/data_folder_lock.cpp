// Taking the data folder's lock file.
#include "data_folder_lock.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>

namespace {

// A copy starting this moment has made its lock file but may not have written its number into
// it yet; an unreadable lock this young may be that copy's.
constexpr qint64 kLockBeingWrittenMs = 10000;

} // namespace

QString DataFolderLock::fileName()
{
    return QStringLiteral("movra-app.lock");
}

DataFolderLock::DataFolderLock(const QString &folder)
    : m_folder(folder), m_file(QDir(folder).filePath(fileName()))
{
    // A running copy keeps its lock however long it runs; only a dead holder frees it.
    m_file.setStaleLockTime(0);
}

bool DataFolderLock::tryLock()
{
    if (m_file.isLocked())
        return true;
    if (m_folder.isEmpty()) {
        m_unlocked = true;
        return true;
    }
    // QLockFile itself takes over a lock whose process is gone or now runs another program.
    return create() || takeOverLockNamingNoProcess();
}

bool DataFolderLock::create()
{
    if (m_file.tryLock(0))
        return true;
    if (m_file.error() == QLockFile::LockFailedError)
        return false;
    m_unlocked = true;
    return true;
}

bool DataFolderLock::takeOverLockNamingNoProcess()
{
    // Under the guard QLockFile's own takeover uses, so two copies starting at once cannot
    // each remove the lock the other has just made in its place.
    QLockFile guard(m_file.fileName() + QStringLiteral(".rmlock"));
    if (!guard.tryLock(0) || !namesNoProcess())
        return false;
    // Removing fails while a running copy holds the file locked, whatever it holds.
    if (!m_file.removeStaleLockFile() && QFileInfo::exists(m_file.fileName()))
        return false;
    return create();
}

bool DataFolderLock::namesNoProcess() const
{
    const QFileInfo file(m_file.fileName());
    if (!file.exists())
        return true;
    qint64 pid = 0;
    QString hostName;
    QString appName;
    if (m_file.getLockInfo(&pid, &hostName, &appName))
        return false;
    const qint64 age = file.lastModified().msecsTo(QDateTime::currentDateTimeUtc());
    return qAbs(age) >= kLockBeingWrittenMs;
}
