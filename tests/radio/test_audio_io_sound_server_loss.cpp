// The sound-card transport when its sound server dies: a PulseAudio server of this program's
// own is killed during capture and playback and started again on the same socket after a gap
// longer than the toolkit's sound backend waits for it, twice in one process, with the default
// devices and with devices chosen by name. The loss is reported once, the transport survives
// it, and capture and playback work once more on the devices chosen.
#include "app_settings.h"
#include "audio_io.h"
#include "peer_process.h"
#include "support_captured_tone.h"
#include "support_sound_server.h"

#include <QAudioDevice>
#include <QMediaDevices>
#include <QtTest>


using movra::test::CaptureThread;
using movra::test::CapturedSamples;
using movra::test::OwnSoundServer;

namespace {

constexpr double kToneHz = 1234.0;
// Give-up for the transport to work again once the server is back.
constexpr int kBackAgainMs = 120000;
// The server stays away longer than the toolkit's backend waits before its one retry (3 s).
constexpr int kServerAwayMs = 6000;
// A sink listed before the default one, with a remap of its monitor "movra_air_in".
const QString kNamedSink = QStringLiteral("movra_air");

} // namespace

class AudioIoSoundServerLossTest : public QObject {
    Q_OBJECT

private:
    OwnSoundServer server_{QStringList{kNamedSink}};
    bool serverUp_ = false;

    // A tone played on the chosen output comes back through the chosen input.
    void toneComesBack(CaptureThread& audio, CapturedSamples& collector)
    {
        QSignalSpy active(audio.io, &AudioTransport::playbackActive);
        QSignalSpy failed(audio.io, &AudioTransport::playbackFailed);
        collector.samples.clear();
        const std::vector<float> tone = movra::test::toneSamples(kToneHz, 12000.0, 12000, 0.5);
        QVERIFY(movra::test::startsAgain(
            audio, [&] { return audio.io->startPlayback(tone.data(), tone.size()); }, kBackAgainMs));
        const qsizetype failedAtStart = failed.count();
        QTRY_VERIFY_WITH_TIMEOUT(active.count() >= 2 && !active.last().at(0).toBool(), 60000);
        QCOMPARE(failed.count(), failedAtStart);
        QTRY_VERIFY_WITH_TIMEOUT(collector.loud() > 2000, 60000);
        movra::test::verifyToneHeard(collector, kToneHz);
    }

private slots:
    void initTestCase()
    {
        serverUp_ = server_.start();
        qputenv("PULSE_SERVER", server_.address().toLocal8Bit());
        // The toolkit's sound backend is in use in the program too (the device lists): it
        // must not stand in the way of the transport's own connections.
        QMediaDevices::audioInputs();
    }

    void init()
    {
        MOVRA_REQUIRE_PEER(serverUp_, QStringLiteral("pulseaudio and pactl for a server of the test's own"));
    }

    // Let the backend's last device events settle before the process exits.
    void cleanupTestCase() { QTest::qWait(500); }

    void serverDiesAndComesBackTwice_data()
    {
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("output");
        QTest::newRow("default devices") << QString() << QString();
        QTest::newRow("devices by name") << kNamedSink + QStringLiteral("_in") << kNamedSink;
    }

    void serverDiesAndComesBackTwice()
    {
        QFETCH(QString, input);
        QFETCH(QString, output);
        AppSettings settings;
        settings.setAudioInput(input);
        settings.setAudioOutput(output);
        CaptureThread audio(settings);
        CapturedSamples collector(audio.io);
        QSignalSpy lost(audio.io, &AudioTransport::captureLost);
        QSignalSpy failed(audio.io, &AudioTransport::playbackFailed);
        QVERIFY(audio.call([&] { return audio.io->startCapture(); }));
        toneComesBack(audio, collector);
        for (int round = 1; round <= 2; ++round) {
            QSignalSpy active(audio.io, &AudioTransport::playbackActive);
            const qsizetype failedBefore = failed.count();
            const std::vector<float> longTone = movra::test::toneSamples(kToneHz, 12000.0, 10 * 12000, 0.5);
            QVERIFY(audio.call([&] { return audio.io->startPlayback(longTone.data(), longTone.size()); }));
            QTRY_COMPARE_WITH_TIMEOUT(active.count(), 1, 60000);
            server_.kill();
            QTRY_COMPARE_WITH_TIMEOUT(lost.count(), round, 60000);
            QVERIFY(!lost.last().first().toString().isEmpty());
            QVERIFY(!audio.io->isCapturing());
            QTRY_COMPARE_WITH_TIMEOUT(failed.count(), failedBefore + 1, 60000);
            QTRY_COMPARE_WITH_TIMEOUT(active.count(), 2, 60000);
            QCOMPARE(active.last().first().toBool(), false);
            // Starting while the server is away neither blocks for good nor succeeds.
            QVERIFY(!audio.call([&] { return audio.io->startCapture(); }));
            QVERIFY(!audio.call([&] { return audio.io->startPlayback(longTone.data(), 1200); }));
            QCOMPARE(failed.count(), failedBefore + 2);
            QTest::qWait(kServerAwayMs);
            QVERIFY2(server_.start(), qPrintable(server_.log()));
            QVERIFY2(movra::test::startsAgain(
                         audio, [&] { return audio.io->startCapture(); }, kBackAgainMs),
                     qPrintable(QStringLiteral("capture never came back in round %1").arg(round)));
            toneComesBack(audio, collector);
            QCOMPARE(lost.count(), round);
            QCOMPARE(failed.count(), failedBefore + 2);
        }
    }
};

QTEST_MAIN(AudioIoSoundServerLossTest)
#include "test_audio_io_sound_server_loss.moc"
