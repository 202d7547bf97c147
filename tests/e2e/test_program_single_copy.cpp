// One copy of the station program per data folder: the built program twice on one private X
// display and one fresh data folder. The second copy tells the operator (a message box and its
// standard error) and ends with a non-zero status without touching the data files while the
// first keeps running; a lock left by a killed copy, or one naming no process at all (empty or
// unreadable, as a power cut leaves it), does not stop the next start.
#include "support_controller_fixture.h"
#include "support_program_window.h"
#include "support_station_program.h"

#include "app_settings.h"
#include "data_paths.h"
#include "peer_process.h"
#include "virtual_display.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>

using namespace movra;
using namespace movra::test;

namespace {

const QString kRefusalTitle = QStringLiteral("Already running");
const QString kLockFileName = QStringLiteral("movra-app.lock");

// Each data file (not the lock) with a digest of its content and its modification time.
QMap<QString, QString> dataFilesState()
{
    QMap<QString, QString> state;
    const QDir dir(appLocalDataDir());
    for (const QFileInfo& info : dir.entryInfoList(QDir::Files | QDir::Hidden)) {
        if (info.fileName().startsWith(kLockFileName))
            continue;
        QFile file(info.absoluteFilePath());
        if (!file.open(QIODevice::ReadOnly))
            continue;
        state.insert(info.fileName(),
                     QString::fromLatin1(QCryptographicHash::hash(file.readAll(),
                                                                  QCryptographicHash::Sha256)
                                             .toHex())
                         + QLatin1Char(' ')
                         + QString::number(info.lastModified().toMSecsSinceEpoch()));
    }
    return state;
}

// The data files' state once the running program has stopped writing them for a second (its
// start-up saves done), so what changes afterwards is someone else's doing.
QMap<QString, QString> settledDataFilesState()
{
    QMap<QString, QString> state = dataFilesState();
    for (int look = 0; look < 30; ++look) {
        QTest::qWait(1000);
        const QMap<QString, QString> now = dataFilesState();
        if (now == state)
            break;
        state = now;
    }
    return state;
}

} // namespace

class TestProgramSingleCopy : public QObject {
    Q_OBJECT
private:
    TestDataFolder data_;
    QTemporaryDir scratch_;
    VirtualDisplay display_;
    QProcessEnvironment env_;

    // Starts program and waits until it shows a window with this title; false when it ended
    // first.
    bool startShowing(StationProgram& program, const QString& title, QList<quint32>* windows);

private slots:
    void initTestCase();
    void secondCopyRefusesWhileTheFirstRuns();
    void lockOfAKilledCopyDoesNotBlockTheNextStart();
    void lockNamingNoLiveProcessDoesNotBlockTheStart_data();
    void lockNamingNoLiveProcessDoesNotBlockTheStart();
};

void TestProgramSingleCopy::initTestCase()
{
    QCoreApplication::setOrganizationName(QStringLiteral("MOVRA"));
    QCoreApplication::setApplicationName(QStringLiteral("movra-app"));
    for (const char* program : {"Xvfb", "xdotool"})
        MOVRA_REQUIRE_PEER(!findProgram(QLatin1String(program)).isEmpty(), QLatin1String(program));
    QVERIFY(display_.start());

    AppSettings settings;
    useLoopbackDefaults(settings);
    settings.setCallsign(QStringLiteral("R1ABC"));
    settings.setLanguage(QStringLiteral("en"));
    QVERIFY(settings.save());

    const QString suppressions = writeLeakSuppressions(scratch_.path());
    QVERIFY(!suppressions.isEmpty());
    env_ = programEnvironment(display_, data_.path(), suppressions);
}

bool TestProgramSingleCopy::startShowing(StationProgram& program, const QString& title,
                                         QList<quint32>* windows)
{
    return program.prepare() && program.start(env_, {QStringLiteral("QT_QPA_PLATFORM")})
        && waitForProgramWindow(program, display_, title, windows);
}

void TestProgramSingleCopy::secondCopyRefusesWhileTheFirstRuns()
{
    StationProgram first;
    QList<quint32> firstWindows;
    QVERIFY2(startShowing(first, kProgramWindowTitle, &firstWindows), qPrintable(first.error()));
    QVERIFY(QFile::exists(QDir(appLocalDataDir()).filePath(kLockFileName)));
    const QMap<QString, QString> before = settledDataFilesState();
    QVERIFY(!before.isEmpty());

    StationProgram second;
    second.keepErrorOutput();
    QList<quint32> box;
    QVERIFY2(startShowing(second, kRefusalTitle, &box), "the second copy showed no refusal");
    QTRY_VERIFY_WITH_TIMEOUT(second.errorOutput().contains(
                                 QStringLiteral("Another copy of the program is already running")),
                             300000);
    QVERIFY(second.errorOutput().contains(QDir::toNativeSeparators(appLocalDataDir())));
    // The operator closes the box; the copy ends without its own window.
    QVERIFY(display_.closeUntilEnded(kRefusalTitle,
                                     [&second](int waitMs) { return second.waitForEnd(waitMs); }));
    QCOMPARE(second.exitStatus(), QProcess::NormalExit);
    QVERIFY(second.exitCode() != 0);

    QVERIFY(first.running());
    QVERIFY(!display_.findWindows(kProgramWindowTitle).isEmpty());
    QCOMPARE(dataFilesState(), before);

    // The first copy still ends as usual, and gives the folder up.
    QVERIFY(first.sendSignal(SIGTERM));
    QVERIFY(first.waitForEnd(300000));
    QCOMPARE(first.exitCode(), 0);
    QVERIFY(!QFile::exists(QDir(appLocalDataDir()).filePath(kLockFileName)));
}

void TestProgramSingleCopy::lockOfAKilledCopyDoesNotBlockTheNextStart()
{
    {
        StationProgram killed;
        QList<quint32> windows;
        QVERIFY2(startShowing(killed, kProgramWindowTitle, &windows), qPrintable(killed.error()));
        QVERIFY(killed.sendSignal(SIGKILL));
        QVERIFY(killed.waitForEnd(300000));
    }
    // The lock file stays behind, naming a process that is gone.
    QVERIFY(QFile::exists(QDir(appLocalDataDir()).filePath(kLockFileName)));

    StationProgram next;
    QList<quint32> windows;
    QVERIFY2(startShowing(next, kProgramWindowTitle, &windows), "the stale lock stopped the start");
    QVERIFY(display_.findWindows(kRefusalTitle).isEmpty());
    QVERIFY(next.sendSignal(SIGTERM));
    QVERIFY(next.waitForEnd(300000));
    QCOMPARE(next.exitStatus(), QProcess::NormalExit);
    QCOMPARE(next.exitCode(), 0);
}

void TestProgramSingleCopy::lockNamingNoLiveProcessDoesNotBlockTheStart_data()
{
    QTest::addColumn<QByteArray>("contents");
    // Made, but its contents never reached the disk.
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("garbage bytes") << QByteArray::fromHex("01fffe007f20676172626167650a80");
    const qint64 pid = pidOfAnEndedProcess();
    QVERIFY(pid > 0);
    QTest::newRow("ended process")
        << QByteArray::number(pid) + "\nmovra-app\n" + QSysInfo::machineHostName().toUtf8() + "\n";
}

void TestProgramSingleCopy::lockNamingNoLiveProcessDoesNotBlockTheStart()
{
    QFETCH(QByteArray, contents);
    // Left an hour ago, before a power cut and the restart after it.
    QVERIFY(QDir().mkpath(appLocalDataDir()));
    QFile lock(QDir(appLocalDataDir()).filePath(kLockFileName));
    QVERIFY(lock.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(lock.write(contents), contents.size());
    QVERIFY(lock.flush());
    QVERIFY(lock.setFileTime(QDateTime::currentDateTime().addSecs(-3600),
                             QFileDevice::FileModificationTime));
    lock.close();

    StationProgram next;
    QList<quint32> windows;
    QVERIFY2(startShowing(next, kProgramWindowTitle, &windows), "the lock stopped the start");
    QVERIFY(display_.findWindows(kRefusalTitle).isEmpty());
    // It held the lock it took over, and gives it up as it ends.
    QVERIFY(next.sendSignal(SIGTERM));
    QVERIFY(next.waitForEnd(300000));
    QCOMPARE(next.exitStatus(), QProcess::NormalExit);
    QCOMPARE(next.exitCode(), 0);
    QVERIFY(!lock.exists());
}

QTEST_GUILESS_MAIN(TestProgramSingleCopy)
#include "test_program_single_copy.moc"
