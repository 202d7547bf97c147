// The data folder's lock: a second holder is refused while the first lives, a lock left by a
// process that is gone or naming none (empty, unreadable) is taken over (its age alone frees
// nothing), and a folder that cannot hold a lock file does not stop the program.
#include "peer_process.h"
#include "startup/data_folder_lock.h"
#include "widget_test_main.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSysInfo>
#include <QTemporaryDir>

#include <memory>

namespace {

QString lockPath(const QTemporaryDir &dir)
{
    return QDir(dir.path()).filePath(DataFolderLock::fileName());
}

// Writes the lock file with these contents, last modified ageSeconds ago.
bool writeLock(const QTemporaryDir &dir, const QByteArray &contents, int ageSeconds)
{
    QFile file(lockPath(dir));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)
        || file.write(contents) != contents.size() || !file.flush())
        return false;
    return file.setFileTime(QDateTime::currentDateTime().addSecs(-ageSeconds),
                            QFileDevice::FileModificationTime);
}

// The lock as a copy that was killed leaves it: the process's number, its program's name and
// this machine.
QByteArray lockOfProcess(qint64 pid)
{
    return QByteArray::number(pid) + "\nmovra-app\n" + QSysInfo::machineHostName().toUtf8() + "\n";
}

// A lock left an hour ago, before a power cut and the restart after it.
constexpr int kLeftBeforeRestart = 3600;

} // namespace

class DataFolderLockTest : public QObject
{
    Q_OBJECT

private slots:
    void secondHolderRefusedWhileTheFirstLives();
    void oldLockOfARunningHolderStillRefuses();
    void lockNamingNoLiveProcessIsTakenOver_data();
    void lockNamingNoLiveProcessIsTakenOver();
    void unreadableLockOfARunningHolderStillRefuses();
    void unreadableLockMadeThisMomentRefuses();
    void folderThatCannotHoldALockDoesNotStopTheStart();
};

void DataFolderLockTest::secondHolderRefusedWhileTheFirstLives()
{
    QTemporaryDir dir;
    auto first = std::make_unique<DataFolderLock>(dir.path());
    QVERIFY(first->tryLock());
    QVERIFY(!first->unlocked());
    QVERIFY(QFile::exists(lockPath(dir)));

    DataFolderLock second(dir.path());
    QVERIFY(!second.tryLock());
    QVERIFY(!second.unlocked());

    first.reset();
    QVERIFY(!QFile::exists(lockPath(dir)));
    QVERIFY(second.tryLock());
}

void DataFolderLockTest::oldLockOfARunningHolderStillRefuses()
{
    QTemporaryDir dir;
    DataFolderLock first(dir.path());
    QVERIFY(first.tryLock());
    QFile file(lockPath(dir));
    QVERIFY(file.open(QIODevice::ReadWrite));
    QVERIFY(file.setFileTime(QDateTime::currentDateTime().addDays(-2),
                             QFileDevice::FileModificationTime));
    file.close();

    DataFolderLock second(dir.path());
    QVERIFY(!second.tryLock());
}

void DataFolderLockTest::lockNamingNoLiveProcessIsTakenOver_data()
{
    QTest::addColumn<QByteArray>("contents");
    QTest::addColumn<int>("ageSeconds");
    // Made, but its contents never reached the disk.
    QTest::newRow("empty") << QByteArray() << kLeftBeforeRestart;
    QTest::newRow("garbage bytes") << QByteArray::fromHex("01fffe007f20676172626167650a80")
                                   << kLeftBeforeRestart;
    QTest::newRow("number zero") << QByteArray("0\nmovra-app\n") << kLeftBeforeRestart;
    const qint64 pid = movra::test::pidOfAnEndedProcess();
    QVERIFY(pid > 0);
    QTest::newRow("ended process") << lockOfProcess(pid) << 0;
}

void DataFolderLockTest::lockNamingNoLiveProcessIsTakenOver()
{
    QFETCH(QByteArray, contents);
    QFETCH(int, ageSeconds);
    QTemporaryDir dir;
    QVERIFY(writeLock(dir, contents, ageSeconds));

    DataFolderLock next(dir.path());
    QVERIFY(next.tryLock());
    QVERIFY(!next.unlocked());
    QFile taken(lockPath(dir));
    QVERIFY(taken.open(QIODevice::ReadOnly));
    QCOMPARE(taken.readLine().trimmed(), QByteArray::number(QCoreApplication::applicationPid()));
    // The lock taken over is held as any other.
    DataFolderLock third(dir.path());
    QVERIFY(!third.tryLock());
}

void DataFolderLockTest::unreadableLockOfARunningHolderStillRefuses()
{
    QTemporaryDir dir;
    auto first = std::make_unique<DataFolderLock>(dir.path());
    QVERIFY(first->tryLock());
    QVERIFY(writeLock(dir, QByteArray(), kLeftBeforeRestart));

    DataFolderLock second(dir.path());
    QVERIFY(!second.tryLock());
    QVERIFY(QFile::exists(lockPath(dir)));

    first.reset();
    QVERIFY(second.tryLock());
}

void DataFolderLockTest::unreadableLockMadeThisMomentRefuses()
{
    // A copy starting now has made its lock file and not yet written its number into it.
    QTemporaryDir dir;
    QVERIFY(writeLock(dir, QByteArray(), 0));

    DataFolderLock second(dir.path());
    QVERIFY(!second.tryLock());
    QVERIFY(QFile::exists(lockPath(dir)));
}

void DataFolderLockTest::folderThatCannotHoldALockDoesNotStopTheStart()
{
    QTemporaryDir dir;
    DataFolderLock lock(QDir(dir.path()).filePath(QStringLiteral("missing/folder")));
    QVERIFY(lock.tryLock());
    QVERIFY(lock.unlocked());

    DataFolderLock unnamed{QString()};
    QVERIFY(unnamed.tryLock());
    QVERIFY(unnamed.unlocked());
}

MOVRA_WIDGET_TEST_MAIN(DataFolderLockTest)
#include "test_data_folder_lock.moc"
