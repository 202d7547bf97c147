// The sound-card transport when its sound server dies: a PulseAudio server of this program's
// own is killed during capture and during playback and started again on the same socket. The
// loss is reported, the transport survives it, and capture and playback work once more.
// (Its own server, because the toolkit's sound backend binds one server per process.)
#include "app_settings.h"
#include "audio_io.h"
#include "peer_process.h"
#include "support_capture_thread.h"
#include "support_sound_server.h"

#include <QDeadlineTimer>
#include <QMediaDevices>
#include <QtTest>

#include <algorithm>
#include <cmath>

using movra::test::CaptureThread;
using movra::test::OwnSoundServer;

namespace {

constexpr double kToneHz = 1234.0;
// The backend tries its server again 3 s after losing it; starts made before that fail.
constexpr int kBackAgainMs = 120000;

// Collects every sample the transport captures, on the test's thread.
class Collector {
public:
    explicit Collector(AudioIo* io)
    {
        QObject::connect(io, &AudioTransport::captureReady, &context_, [this, io] {
            const std::vector<float> block = io->takeCaptured();
            samples.insert(samples.end(), block.begin(), block.end());
        });
    }
    std::vector<float> samples;

private:
    QObject context_; // gone before the transport's thread ends: late signals are dropped
};

} // namespace

class AudioIoSoundServerLossTest : public QObject {
    Q_OBJECT

private:
    OwnSoundServer server_;
    bool serverUp_ = false;

    // Tries start on the transport's thread until it succeeds, as the controller does.
    template <typename F>
    static bool startsAgain(CaptureThread& audio, F start)
    {
        const QDeadlineTimer deadline(kBackAgainMs);
        while (!audio.call(start)) {
            if (deadline.hasExpired())
                return false;
            QTest::qWait(250);
        }
        return true;
    }

    // A tone played on the (restarted) server comes back through capture.
    void toneComesBack(CaptureThread& audio, Collector& collector)
    {
        QSignalSpy active(audio.io, &AudioTransport::playbackActive);
        collector.samples.clear();
        const std::vector<float> tone = movra::test::toneSamples(kToneHz, 12000.0, 12000, 0.5);
        QVERIFY(startsAgain(audio, [&] { return audio.io->startPlayback(tone.data(), tone.size()); }));
        QTRY_VERIFY_WITH_TIMEOUT(active.count() >= 2 && !active.last().at(0).toBool(), 60000);
        QTRY_VERIFY_WITH_TIMEOUT(
            std::count_if(collector.samples.begin(), collector.samples.end(),
                          [](float x) { return std::fabs(x) > 0.05f; }) > 2000,
            60000);
        const double found = movra::test::strongestFrequency(collector.samples, 12000.0, 300.0, 3000.0);
        QVERIFY2(std::fabs(found - kToneHz) <= 20.0, qPrintable(QString::number(found)));
    }

private slots:
    void initTestCase()
    {
        serverUp_ = server_.start();
        // Before the sound backend first looks for its server.
        qputenv("PULSE_SERVER", server_.address().toLocal8Bit());
        // The backend's connection object lives in the thread that first asks for devices and
        // handles the loss of its server there: this thread, not one that a test ends.
        QMediaDevices::audioInputs();
    }

    void init()
    {
        MOVRA_REQUIRE_PEER(serverUp_, QStringLiteral("pulseaudio and pactl for a server of the test's own"));
    }

    // Let the backend's last device events settle before the process exits.
    void cleanupTestCase() { QTest::qWait(500); }

    // One death of the server while capturing and playing. (One per program: Qt 6.4's sound
    // backend does not pass on a second loss of its server to the open streams.)
    void serverDyingDuringCaptureAndPlayback()
    {
        AppSettings settings;
        CaptureThread audio(settings);
        Collector collector(audio.io);
        QSignalSpy lost(audio.io, &AudioTransport::captureLost);
        QSignalSpy active(audio.io, &AudioTransport::playbackActive);
        QSignalSpy failed(audio.io, &AudioTransport::playbackFailed);
        QVERIFY(audio.call([&] { return audio.io->startCapture(); }));
        QTRY_VERIFY_WITH_TIMEOUT(!collector.samples.empty(), 60000);
        const std::vector<float> longTone = movra::test::toneSamples(kToneHz, 12000.0, 10 * 12000, 0.5);
        QVERIFY(audio.call([&] { return audio.io->startPlayback(longTone.data(), longTone.size()); }));
        QTRY_COMPARE_WITH_TIMEOUT(active.count(), 1, 60000);
        server_.kill();
        QTRY_COMPARE_WITH_TIMEOUT(lost.count(), 1, 60000);
        QVERIFY(!lost.first().first().toString().isEmpty());
        QVERIFY(!audio.io->isCapturing());
        QTRY_COMPARE_WITH_TIMEOUT(failed.count(), 1, 60000);
        QTRY_COMPARE_WITH_TIMEOUT(active.count(), 2, 60000);
        QCOMPARE(active.last().first().toBool(), false);
        // Stopping and starting again while the server is away neither crashes nor succeeds.
        audio.call([&] { audio.io->stopCapture(); audio.io->stopPlayback(); return true; });
        QVERIFY(!audio.call([&] { return audio.io->startCapture(); }));
        QVERIFY2(server_.start(), qPrintable(server_.log()));
        QVERIFY(startsAgain(audio, [&] { return audio.io->startCapture(); }));
        QCOMPARE(lost.count(), 1);
        toneComesBack(audio, collector);
    }
};

QTEST_MAIN(AudioIoSoundServerLossTest)
#include "test_audio_io_sound_server_loss.moc"
