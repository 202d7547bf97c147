// Taking the data folder's lock file.
#include "data_folder_lock.h"

#include <QDir>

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
    if (m_file.tryLock(0))
        return true;
    if (m_file.error() == QLockFile::LockFailedError)
        return false;
    m_unlocked = true;
    return true;
}
