// The data folder's lock: a second holder is refused while the first lives, a lock left by a
// process that is gone is taken over (its age alone frees nothing), and a folder that cannot
// hold a lock file does not stop the program.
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

// The number of a process that has ended.
qint64 pidOfAnEndedProcess()
{
    QProcess process;
    process.start(QStringLiteral("true"), {});
    if (!process.waitForStarted(10000))
        return 0;
    const qint64 pid = process.processId();
    process.waitForFinished(10000);
    return pid;
}

} // namespace

class DataFolderLockTest : public QObject
{
    Q_OBJECT

private slots:
    void secondHolderRefusedWhileTheFirstLives();
    void oldLockOfARunningHolderStillRefuses();
    void lockOfAnEndedProcessIsTakenOver();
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

void DataFolderLockTest::lockOfAnEndedProcessIsTakenOver()
{
    QTemporaryDir dir;
    const qint64 pid = pidOfAnEndedProcess();
    QVERIFY(pid > 0);
    // As a copy that was killed leaves it: its number, its program's name and this machine.
    QFile file(lockPath(dir));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(QByteArray::number(pid) + "\nmovra-app\n" + QSysInfo::machineHostName().toUtf8()
               + "\n");
    file.close();

    DataFolderLock next(dir.path());
    QVERIFY(next.tryLock());
    QVERIFY(!next.unlocked());
    QFile taken(lockPath(dir));
    QVERIFY(taken.open(QIODevice::ReadOnly));
    QCOMPARE(taken.readLine().trimmed(), QByteArray::number(QCoreApplication::applicationPid()));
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
