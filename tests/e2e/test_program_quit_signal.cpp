// The station program ended by a signal while it transmits, as a shutdown, a logout or kill
// ends it: the built program on a private X display with a fresh data folder, keying the dummy
// rig of a real rigctld, sends a typed message and gets SIGTERM while the transmitter is keyed.
// It must end the orderly way closing the window does: the key released, status 0, the sent
// message in the messages file and its spent message id stored.
#include "support_controller_fixture.h"
#include "support_ptt_watch.h"
#include "support_sound_paths.h"
#include "support_station_program.h"
#include "support_station_setup.h"

#include "app_settings.h"
#include "data_paths.h"
#include "message_store.h"
#include "peer_process.h"
#include "virtual_display.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>
#include <memory>

using namespace movra;
using namespace movra::test;

namespace {

constexpr int kAirRate = 12000;
const QString kTypedText = QStringLiteral("CUT SHORT BY A SHUTDOWN");
const QString kWindowTitle = QStringLiteral("MOVRA App");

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

// Gives the keyboard focus to the program's window; false while no window of it takes it (a
// window just found may not be mapped yet on a busy machine).
bool focusProgramWindow(const VirtualDisplay& display)
{
    const QList<quint32> windows = display.findWindows(kWindowTitle);
    for (auto it = windows.crbegin(); it != windows.crend(); ++it) {
        if (display.xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"),
                             QString::number(*it)},
                            nullptr, 5000))
            return true;
    }
    return false;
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
    StationProgram program_;
    quint64 messageIdsBefore_ = 0;

private slots:
    void initTestCase();
    void signalWhileKeyedReleasesTheKeyAndKeepsTheMessage();
};

void TestProgramQuitSignal::initTestCase()
{
    QCoreApplication::setOrganizationName(QStringLiteral("MOVRA"));
    QCoreApplication::setApplicationName(QStringLiteral("movra-app"));
    for (const char* program : {"Xvfb", "xdotool", "pactl", "pacat"})
        MOVRA_REQUIRE_PEER(!findProgram(QLatin1String(program)).isEmpty(), QLatin1String(program));
    MOVRA_REQUIRE_PEER(!rigctldProgram().isEmpty(), QStringLiteral("rigctld"));
    MOVRA_REQUIRE_PEER(soundServerAvailable(), QStringLiteral("the test sound server"));
    QVERIFY2(program_.prepare(), qPrintable(program_.error()));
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

void TestProgramQuitSignal::signalWhileKeyedReleasesTheKeyAndKeepsTheMessage()
{
    const QString suppressions = writeLeakSuppressions(scratch_.path());
    QVERIFY(!suppressions.isEmpty());
    QProcessEnvironment env;
    env.insert(QStringLiteral("DISPLAY"), display_.name());
    env.insert(QStringLiteral("XDG_DATA_HOME"), data_.path());
    env.insert(QStringLiteral("LSAN_OPTIONS"), QStringLiteral("suppressions=") + suppressions);
    QVERIFY(program_.start(env, {QStringLiteral("QT_QPA_PLATFORM")}));
    QList<quint32> windows;
    QTRY_VERIFY_WITH_TIMEOUT(!program_.running()
                                 || !(windows = display_.findWindows(kWindowTitle)).isEmpty(),
                             60000);
    QVERIFY2(!windows.isEmpty(), "the program ended before showing its window");

    TransmitRecorder recorder;
    QVERIFY(recorder.start(sound_->playbackDevice(), kAirRate));
    PttWatch ptt(rigPort_, [&recorder] {
        recorder.pump();
        return qint64(recorder.samples().size());
    });
    ptt.start();
    QTRY_VERIFY_WITH_TIMEOUT(!ptt.answers().isEmpty(), 30000);
    QVERIFY(!ptt.answers().last().keyed);

    // Typed into the focused window, whose message line has the focus; Return sends to the
    // correspondent in the To field.
    QTRY_VERIFY_WITH_TIMEOUT(focusProgramWindow(display_), 60000);
    QVERIFY(display_.xdotool({QStringLiteral("type"), kTypedText}));
    QVERIFY(display_.xdotool({QStringLiteral("key"), QStringLiteral("Return")}));
    // The frame is on the air: keyed, and its audio heard.
    QTRY_VERIFY_WITH_TIMEOUT(ptt.answers().last().keyed
                                 && loudSpan(recorder.samples(), 0.01f).first >= 0,
                             60000);

    // The frame lasts many seconds: the signal comes while it is on the air.
    QVERIFY(program_.sendSignal(SIGTERM));
    QVERIFY2(program_.waitForEnd(60000), "the program did not end on SIGTERM");
    QCOMPARE(program_.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program_.exitCode(), 0);

    // Asked again after the end: the transmitter is not left keyed.
    const qsizetype answered = ptt.answers().size();
    QTRY_VERIFY_WITH_TIMEOUT(ptt.answers().size() > answered + 1, 30000);
    QVERIFY2(!ptt.answers().last().keyed, "the transmitter is still keyed after the program ended");
    recorder.stop();

    QCOMPARE(sentTexts(), QStringList{kTypedText});
    AppSettings settings;
    settings.load();
    QCOMPARE(settings.messageIdCounter(), messageIdsBefore_ + 1);
}

QTEST_GUILESS_MAIN(TestProgramQuitSignal)
#include "test_program_quit_signal.moc"
