// One running copy of the program per data folder: two copies would each rewrite whole files
// from their own memory, so one copy's messages would vanish when the other saves, and both
// would take the same message ids.
#pragma once

#include <QLockFile>
#include <QString>

/* The lock file in a data folder, held while this object lives. */
class DataFolderLock
{
public:
    /* The lock file's name in the data folder. */
    static QString fileName();

    /* For the data folder at folder; takes nothing yet. */
    explicit DataFolderLock(const QString &folder);

    /* Takes the lock unless another running copy holds it. A lock left by a copy that is no
     * longer running (its process gone, or its number now used by another program) is taken
     * over, and so is one that names no process (empty or unreadable, as a power cut leaves
     * it) unless it was made in the last few seconds, when it may be a copy starting this
     * moment; its age alone never frees a lock. False only when a running copy holds the
     * lock: a folder that cannot hold a lock file (read-only, missing) does not stop the
     * program, and unlocked() says so. */
    bool tryLock();
    /* True when tryLock went ahead without a lock, because the file could not be made. */
    bool unlocked() const { return m_unlocked; }
    /* The data folder. */
    QString folder() const { return m_folder; }

private:
    /* Makes the lock file; false only when it is there already (a folder that cannot hold it
     * goes on unlocked). */
    bool create();
    /* Removes a lock that names no process and makes it anew; false when it cannot. */
    bool takeOverLockNamingNoProcess();
    /* True when the lock file is gone, or holds no process number and is not a few seconds
     * young. */
    bool namesNoProcess() const;

    QString m_folder;
    QLockFile m_file;
    bool m_unlocked = false;
};
