// The station program ended from outside: the built program on a private X display with a
// fresh data folder, keying the dummy rig of a real rigctld. SIGTERM while the transmitter is
// keyed, as a shutdown, a logout or kill sends it, must end it the orderly way closing the
// window does: the key released, status 0, the sent message in the messages file and its spent
// message id stored. Its display dying while it is keyed (the X server crashed, the ssh
// session dropped) ends it through the toolkit's exit: the key is released, the message and
// its id are stored all the same, and nothing crashes on the way out. A quit signal during the
// start, with the start-up notice open or while a hung sound server holds the start, ends it
// with status 0 by the loop's own end (the station reported offline at the web service); a
// second one during a held start ends it at once by the signal's default action.
#include "support_controller_fixture.h"
#include "support_hung_sound_server.h"
#include "support_program_window.h"
#include "support_ptt_watch.h"
#include "support_sound_paths.h"
#include "support_station_program.h"
#include "support_station_setup.h"

#include "app_settings.h"
#include "data_paths.h"
#include "fake_service.h"
#include "message_store.h"
#include "peer_process.h"
#include "test_sound_server.h"
#include "virtual_display.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonObject>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>
#include <memory>

using namespace movra;
using namespace movra::test;

namespace {

constexpr int kAirRate = 12000;
const QString kTypedText = QStringLiteral("CUT SHORT BY A SHUTDOWN");
const QString kLostDisplayText = QStringLiteral("CUT SHORT BY A LOST DISPLAY");
const QString kNoticeTitle = QStringLiteral("Stored data set aside");
// An encrypted messages file whose content cannot be read: the start sets it aside and says so.
const QByteArray kDamagedFile = QByteArray("MOVRAENC1") + QByteArray(80, '\x33');

// The outgoing texts of the stored messages.
QStringList sentTexts()
{
    MessageStore stored(messagesFilePath());
    QStringList sent;
    if (!stored.load())
        return sent;
    for (const LogEntry& entry : stored.entries()) {
        if (entry.outgoing)
            sent << entry.text;
    }
    return sent;
}

// True once the process has a handler for the signal (its status in /proc says so).
bool catchesSignal(qint64 pid, int signalNumber)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (pid <= 0 || !status.open(QIODevice::ReadOnly))
        return false;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (!line.startsWith("SigCgt:"))
            continue;
        bool ok = false;
        const qulonglong mask = line.mid(7).trimmed().toULongLong(&ok, 16);
        return ok && (mask & (1ULL << (signalNumber - 1))) != 0;
    }
    return false;
}

// The presences the service has taken, "online" or "offline" each, for failure messages.
QString presencesSeen(const FakeService& service)
{
    QStringList seen;
    for (const QJsonObject& presence : service.presences())
        seen << (presence.value(QStringLiteral("is_online")).toBool() ? QStringLiteral("online")
                                                                     : QStringLiteral("offline"));
    return QStringLiteral("presences: ") + seen.join(QStringLiteral(", "));
}

bool lastPresenceIs(const FakeService& service, bool online)
{
    const QList<QJsonObject> presences = service.presences();
    return !presences.isEmpty()
        && presences.last().value(QStringLiteral("is_online")).toBool() == online;
}

bool writeDamagedMessagesFile()
{
    QDir().mkpath(QFileInfo(messagesFilePath()).absolutePath());
    QFile file(messagesFilePath());
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate)
        && file.write(kDamagedFile) == kDamagedFile.size();
}

} // namespace

class TestProgramQuitSignal : public QObject {
    Q_OBJECT
private:
    TestDataFolder data_;
    QTemporaryDir scratch_;
    PeerProcess rig_;
    quint16 rigPort_ = 0;
    std::unique_ptr<SoundPaths> sound_;
    VirtualDisplay display_;
    quint64 messageIdsBefore_ = 0;

    // The environment the program runs with on this display.
    QProcessEnvironment programEnvironment(const VirtualDisplay& display);
    // Starts program on display and waits for its window; false when it ended first.
    bool startShowingWindow(StationProgram& program, const VirtualDisplay& display);
    // Types text into the program's window and sends it; true once the transmitter is keyed
    // and the frame's audio heard.
    bool sendAndWaitUntilKeyed(const VirtualDisplay& display, const QString& text,
                               PttWatch& ptt, TransmitRecorder& recorder);
    // Waits for a fresh answer of rigctld after the program ended; true when it is unkeyed.
    static bool unkeyedAfterTheEnd(const PttWatch& ptt);

private slots:
    void initTestCase();
    void signalWhileKeyedReleasesTheKeyAndKeepsTheMessage();
    void lostDisplayWhileKeyedReleasesTheKeyAndKeepsTheMessage();
    void quitSignalDuringTheStartEndsWithStatusZero_data();
    void quitSignalDuringTheStartEndsWithStatusZero();
    void secondQuitSignalDuringAHeldStartEndsTheProgramAtOnce();
    void quitDuringTheStartNoticeReportsTheStationOffline();
};

void TestProgramQuitSignal::initTestCase()
{
    QCoreApplication::setOrganizationName(QStringLiteral("MOVRA"));
    QCoreApplication::setApplicationName(QStringLiteral("movra-app"));
    for (const char* program : {"Xvfb", "xdotool", "xev", "pactl", "pacat", "pulseaudio"})
        MOVRA_REQUIRE_PEER(!findProgram(QLatin1String(program)).isEmpty(), QLatin1String(program));
    MOVRA_REQUIRE_PEER(!rigctldProgram().isEmpty(), QStringLiteral("rigctld"));
    MOVRA_REQUIRE_PEER(soundServerAvailable(), QStringLiteral("the test sound server"));
    rigPort_ = freeLoopbackPort();
    QVERIFY2(startDummyRigctld(rig_, rigPort_), qPrintable(rig_.output()));
    sound_ = std::make_unique<SoundPaths>(
        QStringLiteral("movra_quit_%1").arg(QCoreApplication::applicationPid()));
    QVERIFY2(sound_->create(), qPrintable(sound_->error()));
    QVERIFY(display_.start());

    AppSettings settings;
    useKeyedStation(settings, rigPort_, *sound_);
    QVERIFY(settings.save());
    AppSettings stored;
    stored.load();
    messageIdsBefore_ = stored.messageIdCounter();
}

QProcessEnvironment TestProgramQuitSignal::programEnvironment(const VirtualDisplay& display)
{
    return movra::test::programEnvironment(display, data_.path(), writeLeakSuppressions(scratch_.path()));
}

bool TestProgramQuitSignal::startShowingWindow(StationProgram& program,
                                               const VirtualDisplay& display)
{
    return program.start(programEnvironment(display), {QStringLiteral("QT_QPA_PLATFORM")})
        && waitForProgramWindow(program, display);
}

bool TestProgramQuitSignal::sendAndWaitUntilKeyed(const VirtualDisplay& display,
                                                  const QString& text, PttWatch& ptt,
                                                  TransmitRecorder& recorder)
{
    ptt.start();
    if (!QTest::qWaitFor([&ptt] { return !ptt.answers().isEmpty(); }, 300000)
        || ptt.answers().last().keyed) {
        qWarning("rigctld: no unkeyed answer before the message was typed");
        return false;
    }
    // Typed into the focused window, whose message line has the focus; Return sends to the
    // correspondent in the To field.
    if (!typeIntoProgramWindow(display, text)) {
        qWarning("the message could not be typed into the program's window");
        return false;
    }
    // The frame is on the air: keyed, and its audio heard. A busy machine builds a frame of many
    // seconds slowly under the sanitizers, so the give-up is long.
    const auto onTheAir = [&] {
        return ptt.answers().last().keyed && loudSpan(recorder.samples(), 0.01f).first >= 0;
    };
    // Return is ignored while the program cannot send yet (a busy machine can show the window
    // before the compose bar is ready).
    if (pressReturnUntil(display, onTheAir))
        return true;
    const QList<PttAnswer> changes = ptt.changes();
    qWarning("given up: %lld answers of rigctld, %lld changes, last keyed %d; %zu samples "
             "recorded, loud from %lld",
             qint64(ptt.answers().size()), qint64(changes.size()),
             int(ptt.answers().last().keyed), recorder.samples().size(),
             qint64(loudSpan(recorder.samples(), 0.01f).first));
    return false;
}

bool TestProgramQuitSignal::unkeyedAfterTheEnd(const PttWatch& ptt)
{
    // Asked again after the end: the transmitter is not left keyed.
    const qsizetype answered = ptt.answers().size();
    return QTest::qWaitFor([&] { return ptt.answers().size() > answered + 1; }, 300000)
        && !ptt.answers().last().keyed;
}

void TestProgramQuitSignal::signalWhileKeyedReleasesTheKeyAndKeepsTheMessage()
{
    // A program of this test's own: on a failure it ends with the test, so the next test's
    // program does not meet it on the data folder.
    StationProgram program;
    QVERIFY2(program.prepare(), qPrintable(program.error()));
    program.keepErrorOutput();
    QVERIFY(startShowingWindow(program, display_));
    TransmitRecorder recorder;
    QVERIFY(recorder.start(sound_->playbackDevice(), kAirRate));
    PttWatch ptt(rigPort_, [&recorder] {
        recorder.pump();
        return qint64(recorder.samples().size());
    });
    QVERIFY2(sendAndWaitUntilKeyed(display_, kTypedText, ptt, recorder),
             qPrintable("the typed message did not key the transmitter; the program said: "
                        + program.errorOutput().right(3000)));

    // The frame lasts many seconds: the signal comes while it is on the air.
    QVERIFY(program.sendSignal(SIGTERM));
    QVERIFY2(program.waitForEnd(300000), "the program did not end on SIGTERM");
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.exitCode(), 0);

    QVERIFY2(unkeyedAfterTheEnd(ptt), "the transmitter is still keyed after the program ended");
    recorder.stop();

    QCOMPARE(sentTexts(), QStringList{kTypedText});
    AppSettings settings;
    settings.load();
    QCOMPARE(settings.messageIdCounter(), messageIdsBefore_ + 1);
}

void TestProgramQuitSignal::lostDisplayWhileKeyedReleasesTheKeyAndKeepsTheMessage()
{
    // A display of its own, to be lost.
    VirtualDisplay display;
    QVERIFY(display.start());
    AppSettings before;
    before.load();
    const QStringList sentBefore = sentTexts();
    StationProgram program;
    QVERIFY2(program.prepare(), qPrintable(program.error()));
    program.keepErrorOutput();
    QVERIFY(startShowingWindow(program, display));
    TransmitRecorder recorder;
    QVERIFY(recorder.start(sound_->playbackDevice(), kAirRate));
    PttWatch ptt(rigPort_, [&recorder] {
        recorder.pump();
        return qint64(recorder.samples().size());
    });
    QVERIFY2(sendAndWaitUntilKeyed(display, kLostDisplayText, ptt, recorder),
             "the typed message did not key the transmitter");

    display.kill();
    QVERIFY2(program.waitForEnd(300000), "the program did not end when its display went away");
    // Ended by the toolkit's exit, not by a crash on the way out; the status is its own.
    QVERIFY2(program.exitStatus() == QProcess::NormalExit, qPrintable(program.errorOutput()));
    QVERIFY2(program.exitCode() == 1, qPrintable(program.errorOutput()));
    QVERIFY2(unkeyedAfterTheEnd(ptt), "the transmitter is still keyed after the program ended");
    recorder.stop();

    QCOMPARE(sentTexts(), sentBefore + QStringList{kLostDisplayText});
    AppSettings settings;
    settings.load();
    QCOMPARE(settings.messageIdCounter(), before.messageIdCounter() + 1);
}

void TestProgramQuitSignal::quitSignalDuringTheStartEndsWithStatusZero_data()
{
    QTest::addColumn<bool>("whileNoticeOpen");
    QTest::newRow("while the start-up notice is open") << true;
    QTest::newRow("while a hung sound server holds the start, before any window") << false;
}

void TestProgramQuitSignal::quitSignalDuringTheStartEndsWithStatusZero()
{
    QFETCH(bool, whileNoticeOpen);
    HungSoundServer hung;
    QProcessEnvironment env = programEnvironment(display_);
    if (whileNoticeOpen) {
        // The damaged messages file makes the start tell the operator it was set aside.
        QVERIFY(writeDamagedMessagesFile());
    } else {
        QVERIFY2(hung.startHung(), qPrintable(hung.error()));
        env.insert(QStringLiteral("PULSE_SERVER"), hung.address());
    }
    StationProgram program;
    QVERIFY2(program.prepare(), qPrintable(program.error()));
    QVERIFY(program.start(env, {QStringLiteral("QT_QPA_PLATFORM")}));
    if (whileNoticeOpen) {
        QTRY_VERIFY_WITH_TIMEOUT(!program.running() || !display_.findWindows(kNoticeTitle).isEmpty(),
                                 300000);
        QVERIFY2(program.running(), "the program ended before its notice");
    } else {
        // Not before the program can take a signal at all: until its first line runs, the
        // default action ends any program.
        QTRY_VERIFY_WITH_TIMEOUT(!program.running() || catchesSignal(program.pid(), SIGTERM),
                                 300000);
        QTRY_VERIFY_WITH_TIMEOUT(!program.running() || hung.holdsAClient(), 300000);
        QVERIFY2(program.running(), "the program ended before the sound server held it");
    }
    QVERIFY(program.sendSignal(SIGTERM));
    if (!whileNoticeOpen) {
        // No window after the signal, so none before it: the signal came during the start.
        QVERIFY2(display_.findWindows(kProgramWindowTitle).isEmpty(),
                 "the program showed its window while the sound server was stopped");
        QVERIFY(hung.goOn());
    }
    QVERIFY2(program.waitForEnd(300000), "the program did not end on SIGTERM during its start");
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.exitCode(), 0);
}

void TestProgramQuitSignal::secondQuitSignalDuringAHeldStartEndsTheProgramAtOnce()
{
    // A display of its own, on which every window shown is the program's, watched from the
    // start; and a sound server that stays stopped until the program has ended.
    VirtualDisplay display;
    QVERIFY(display.start());
    PeerProcess shownWindows;
    QVERIFY(shownWindows.start(findProgram(QStringLiteral("xev")),
                               {QStringLiteral("-display"), display.name(), QStringLiteral("-root"),
                                QStringLiteral("-event"), QStringLiteral("substructure")}));
    HungSoundServer hung;
    QVERIFY2(hung.startHung(), qPrintable(hung.error()));
    QProcessEnvironment env = programEnvironment(display);
    env.insert(QStringLiteral("PULSE_SERVER"), hung.address());
    StationProgram program;
    QVERIFY2(program.prepare(), qPrintable(program.error()));
    QVERIFY(program.start(env, {QStringLiteral("QT_QPA_PLATFORM")}));
    QTRY_VERIFY_WITH_TIMEOUT(!program.running() || catchesSignal(program.pid(), SIGINT), 300000);
    QTRY_VERIFY_WITH_TIMEOUT(!program.running() || hung.holdsAClient(), 300000);
    QVERIFY2(program.running(), "the program ended before the sound server held it");

    // Ctrl+C: the first is kept for the end of the start, and the signal's default action is
    // back while the start is still held, before any window was shown. The second is sent only
    // then: sent before the first was taken, it would merge with it.
    QVERIFY(program.sendSignal(SIGINT));
    QTRY_VERIFY_WITH_TIMEOUT(!program.running() || !catchesSignal(program.pid(), SIGINT), 300000);
    QVERIFY2(program.running(), "the program ended on the first quit signal of its start");
    QVERIFY2(!shownWindows.output().contains(QLatin1String("MapNotify")),
             "the default action came back only after the start, once a window was shown");
    QVERIFY(program.sendSignal(SIGINT));
    QVERIFY2(program.waitForEnd(300000), "the program did not end on a second Ctrl+C");
    QCOMPARE(program.exitStatus(), QProcess::CrashExit);
    QCOMPARE(program.exitCode(), int(SIGINT));
}

void TestProgramQuitSignal::quitDuringTheStartNoticeReportsTheStationOffline()
{
    FakeService service;
    QVERIFY(service.startPlain());
    const QString stationId = addServiceStation(service);
    AppSettings online;
    online.load();
    const AppSettings before = online;
    useKeptServiceSession(online, service, stationId);
    QVERIFY(online.save());
    // The later tests' programs find the station as it was.
    const auto restore = qScopeGuard([before] { before.save(); });
    QVERIFY(writeDamagedMessagesFile());

    QProcessEnvironment env = programEnvironment(display_);
    env.insert(QStringLiteral("MOVRA_SERVICE_URL"), service.baseUrl());
    StationProgram program;
    QVERIFY2(program.prepare(), qPrintable(program.error()));
    QVERIFY(program.start(env, {QStringLiteral("QT_QPA_PLATFORM")}));
    QTRY_VERIFY_WITH_TIMEOUT(!program.running() || !display_.findWindows(kNoticeTitle).isEmpty(),
                             300000);
    QVERIFY2(program.running(), "the program ended before its notice");
    // The station goes online at the service while the notice waits for the operator.
    QTRY_VERIFY2_WITH_TIMEOUT(!program.running() || lastPresenceIs(service, true),
                              qPrintable(presencesSeen(service)), 300000);
    QVERIFY2(program.running(), qPrintable(presencesSeen(service)));
    QVERIFY2(!display_.findWindows(kNoticeTitle).isEmpty(), "the notice closed before the signal");

    QVERIFY(program.sendSignal(SIGTERM));
    QVERIFY2(program.waitForEnd(300000), "the program did not end on SIGTERM during its notice");
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.exitCode(), 0);
    // Sent and waited for on the way out; taken by the service as it comes.
    QTRY_VERIFY2_WITH_TIMEOUT(lastPresenceIs(service, false), qPrintable(presencesSeen(service)),
                              60000);
}

QTEST_GUILESS_MAIN(TestProgramQuitSignal)
#include "test_program_quit_signal.moc"
