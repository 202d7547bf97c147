// The station program hearing the system audio ("System audio (loopback)": the default output's
// monitor) and sending to a sound card that is not the default: the built program on a private
// display and a PulseAudio server of the test's own, with a hiss on the default output. A frame
// for the station played there is stored; the station's reply, typed into its window, plays out
// on its own output, and a frame played after that is stored too (the station's own
// transmission mutes what it hears only while it plays). The sound server is then killed and
// started again 10 s later the same way; a frame played 20 s after its return is stored.
#include "support_air_listener.h"
#include "support_air_noise.h"
#include "support_lone_station.h"
#include "support_program_window.h"

#include <QtTest>

#include <algorithm>
#include <memory>

using namespace movra;
using namespace movra::test;

namespace {

// The input setting that selects the system audio.
const QString kSystemAudio = QStringLiteral("@system-loopback");
// What the system audio capture records from: the default output's monitor.
const QString kSystemAudioSource = AirSoundServer::kSpeaker + QStringLiteral(".monitor");
// The hiss on the default output, as a quiet receiver's.
constexpr double kHissDbfs = -46.0;
// The tone that opens and closes each transmission in VOX mode.
constexpr double kVoxToneHz = 600.0;
// The pause between the sound server's death and its return, and from its return to the frame.
constexpr int kServerDownMs = 10000;
constexpr int kAfterReturnMs = 20000;
// How long the station's output must stay quiet before its reply counts as played out.
constexpr qint64 kQuietOutputMs = 5000;
// Give-ups: a loaded two-core machine runs the program under the sanitizers.
constexpr int kStoredGiveUpMs = 180000;
constexpr int kRecordingGiveUpMs = 180000;
constexpr int kReplyGiveUpMs = 300000;

const QString kFirstText = QStringLiteral("FIRST FROM THE SPEAKERS");
const QString kReplyText = QStringLiteral("TNX FIRST HEARD");
const QString kAfterReplyText = QStringLiteral("AFTER YOUR REPLY");
const QString kAfterReturnText = QStringLiteral("AFTER THE SOUND SERVER CAME BACK");

} // namespace

class TestSystemAudioInput : public QObject {
    Q_OBJECT
private:
    std::unique_ptr<LoneStation> station_;
    std::unique_ptr<AirNoise> hiss_;
    std::unique_ptr<AirListener> output_;
    // When the reply was typed and when it had played out; when the server came back.
    qint64 replyTypedMs_ = 0;
    qint64 replyPlayedOutMs_ = 0;
    qint64 serverBackMs_ = 0;

    // Starts the hiss on the default output and the listener on the station's output.
    bool startSounds();
    void stopSounds();
    // Plays a frame into the default output and waits until the station has stored it.
    void playAndCheckStored(const QString& text, quint64 messageId, qint64 sinceMs,
                            const char* since);

private slots:
    void initTestCase();
    void cleanup();
    void cleanupTestCase();
    void firstFrameIsStored();
    void replyPlaysOut();
    void frameAfterTheReplyIsStored();
    void soundServerKilledAndStartedAgain();
    void frameAfterTheServerReturnIsStored();
};

void TestSystemAudioInput::initTestCase()
{
    QCoreApplication::setOrganizationName(QStringLiteral("MOVRA"));
    QCoreApplication::setApplicationName(QStringLiteral("movra-app"));
    MOVRA_REQUIRE_PEER(LoneStation::peersInstalled(),
                       QStringLiteral("Xvfb, xdotool, pacat, pulseaudio and pactl"));
    station_ = std::make_unique<LoneStation>();
    AirSoundServer& server = station_->server();
    QVERIFY2(server.start(), qPrintable(server.log()));
    QCOMPARE(server.defaultSink(), AirSoundServer::kSpeaker);
    QVERIFY(AirSoundServer::kAirA != AirSoundServer::kSpeaker);
    hiss_ = std::make_unique<AirNoise>(server.address(), AirSoundServer::kSpeaker, kHissDbfs);
    output_ = std::make_unique<AirListener>(server.address(), AirSoundServer::kAirA,
                                            QList<double>{kVoxToneHz}, station_->clock());
    QVERIFY(startSounds());
    LoneStationSetup setup;
    setup.input = kSystemAudio;
    setup.output = AirSoundServer::kAirA;
    QVERIFY2(station_->prepare(setup), qPrintable(station_->error()));
    QVERIFY2(station_->start(), "the program ended or showed no window");
}

bool TestSystemAudioInput::startSounds()
{
    return hiss_->start() && output_->start();
}

void TestSystemAudioInput::stopSounds()
{
    hiss_->stop();
    output_->stop();
}

void TestSystemAudioInput::cleanup()
{
    if (!QTest::currentTestFailed() || !station_)
        return;
    qWarning("%s\n%s", qPrintable(station_->diagnosis()), qPrintable(output_->summary()));
}

void TestSystemAudioInput::cleanupTestCase()
{
    if (station_)
        station_->close();
    if (hiss_)
        stopSounds();
}

void TestSystemAudioInput::playAndCheckStored(const QString& text, quint64 messageId,
                                              qint64 sinceMs, const char* since)
{
    const bool recording = waitFor(
        [this] { return station_->server().somebodyRecordsFrom(kSystemAudioSource); },
        kRecordingGiveUpMs);
    const double playedAfterS = (station_->clock().elapsed() - sinceMs) / 1000.0;
    QVERIFY(station_->playFrame(AirSoundServer::kSpeaker, text, messageId));
    const bool stored = station_->waitUntilStored(text, kStoredGiveUpMs);
    QVERIFY2(stored, qPrintable(QStringLiteral("\"%1\", played %2 s after %3, was not stored "
                                               "(the system audio %4)")
                                    .arg(text)
                                    .arg(playedAfterS)
                                    .arg(QLatin1String(since))
                                    .arg(recording ? QStringLiteral("recorded")
                                                   : QStringLiteral("not recorded"))));
    QCOMPARE(station_->receivedCopies(text), 1);
    qInfo("\"%s\" played %.1f s after %s, stored by %.1f s", qPrintable(text), playedAfterS, since,
          (station_->clock().elapsed() - sinceMs) / 1000.0);
}

void TestSystemAudioInput::firstFrameIsStored()
{
    playAndCheckStored(kFirstText, 0x6311, station_->startedAtMs(), "the program's start");
}

void TestSystemAudioInput::replyPlaysOut()
{
    QVERIFY(station_->receivedCopies(kFirstText) > 0);
    VirtualDisplay& display = station_->display();
    replyTypedMs_ = station_->clock().elapsed();
    QVERIFY2(typeIntoProgramWindow(display, kReplyText), "the window takes no keyboard focus");
    // Return is ignored while the station cannot send: pressed again until it goes out.
    const auto onTheAir = [this] {
        return !output_->spansSince(kVoxToneHz, replyTypedMs_).isEmpty()
            || station_->sentCopies(kReplyText) > 0;
    };
    int presses = 0;
    QVERIFY2(pressReturnUntil(display, onTheAir, kReplyGiveUpMs, &presses),
             qPrintable(QStringLiteral("the reply did not go out in %1 presses of Return")
                            .arg(presses)));
    // Played out: heard on the station's output, which has been quiet since.
    const auto playedOut = [this] {
        const QList<HeardSpan> loud = output_->loudSpans();
        return station_->sentCopies(kReplyText) == 1 && !loud.isEmpty()
            && loud.last().fromMs >= replyTypedMs_
            && loud.last().toMs < station_->clock().elapsed() - kQuietOutputMs;
    };
    QVERIFY2(waitFor(playedOut, kReplyGiveUpMs, 500),
             "the reply was not stored as sent or did not play out on the station's output");
    replyPlayedOutMs_ = output_->loudSpans().last().toMs;
    qInfo("reply typed at %.1f s, on its output %s", replyTypedMs_ / 1000.0,
          qPrintable(spansText(output_->loudSpans())));
}

void TestSystemAudioInput::frameAfterTheReplyIsStored()
{
    QVERIFY(replyPlayedOutMs_ > 0);
    playAndCheckStored(kAfterReplyText, 0x6312, replyPlayedOutMs_, "the reply played out");
}

void TestSystemAudioInput::soundServerKilledAndStartedAgain()
{
    AirSoundServer& server = station_->server();
    stopSounds();
    server.kill();
    qInfo("sound server killed at %.1f s", station_->clock().elapsed() / 1000.0);
    QTest::qWait(kServerDownMs);
    QVERIFY2(server.start(), qPrintable(server.log()));
    serverBackMs_ = station_->clock().elapsed();
    QCOMPARE(server.defaultSink(), AirSoundServer::kSpeaker);
    QVERIFY(startSounds());
    QVERIFY2(station_->program().running(), "the program ended with the sound server");
}

void TestSystemAudioInput::frameAfterTheServerReturnIsStored()
{
    QVERIFY(serverBackMs_ > 0);
    QTest::qWait(int(std::max<qint64>(0, serverBackMs_ + kAfterReturnMs
                                             - station_->clock().elapsed())));
    playAndCheckStored(kAfterReturnText, 0x6313, serverBackMs_, "the sound server's return");
}

QTEST_GUILESS_MAIN(TestSystemAudioInput)
#include "test_system_audio_input.moc"
