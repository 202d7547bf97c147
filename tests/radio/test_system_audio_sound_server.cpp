// The system audio as the station's input, over a PulseAudio server of this program's own: the
// station does not hear its own transmission while it plays and hears the next sound after it;
// when the server is killed and started again, twice, the loss is reported once each time and
// a new start hears again. A second transport stands for another program playing on the
// computer's default output.
#include "app_settings.h"
#include "audio_io.h"
#include "peer_process.h"
#include "support_captured_tone.h"
#include "support_sound_server.h"

#include <QtTest>


using movra::test::CaptureThread;
using movra::test::CapturedSamples;
using movra::test::OwnSoundServer;

namespace {

constexpr double kOwnToneHz = 1000.0;
constexpr double kOtherToneHz = 1700.0;
// Give-up for the transport to work again once the server is back.
constexpr int kBackAgainMs = 120000;
constexpr int kServerAwayMs = 3000;

} // namespace

class SystemAudioSoundServerTest : public QObject {
    Q_OBJECT

private:
    OwnSoundServer server_;
    bool serverUp_ = false;

    // Plays a second of tone on player's output and waits until it has played out.
    static void playsOut(CaptureThread& player, double frequencyHz)
    {
        QSignalSpy active(player.io, &AudioTransport::playbackActive);
        QSignalSpy failed(player.io, &AudioTransport::playbackFailed);
        const std::vector<float> tone = movra::test::toneSamples(frequencyHz, 12000.0, 12000, 0.5);
        QVERIFY(movra::test::startsAgain(
            player, [&] { return player.io->startPlayback(tone.data(), tone.size()); }, kBackAgainMs));
        QTRY_VERIFY_WITH_TIMEOUT(active.count() >= 2 && !active.last().at(0).toBool(), 60000);
        QVERIFY2(failed.isEmpty(), qPrintable(failed.isEmpty() ? QString() : failed.first().first().toString()));
    }

    // Another program's tone on the default output reaches the station.
    static void hearsTheOther(CaptureThread& other, CapturedSamples& collector)
    {
        collector.samples.clear();
        playsOut(other, kOtherToneHz);
        QTRY_VERIFY_WITH_TIMEOUT(collector.loud() > 2000, 60000);
        movra::test::verifyToneHeard(collector, kOtherToneHz);
    }

private slots:
    void initTestCase()
    {
        serverUp_ = server_.start();
        qputenv("PULSE_SERVER", server_.address().toLocal8Bit());
    }

    void init()
    {
        MOVRA_REQUIRE_PEER(serverUp_, QStringLiteral("pulseaudio and pactl for a server of the test's own"));
    }

    // The station transmits on the default output, which its input captures: while the
    // transmission plays nothing reaches it, and once it has played out it hears again.
    void hearsAgainAfterItsOwnTransmission()
    {
        AppSettings stationSettings;
        stationSettings.setAudioInput(AudioIo::kSystemLoopbackId);
        CaptureThread station(stationSettings);
        AppSettings otherSettings;
        CaptureThread other(otherSettings);
        CapturedSamples collector(station.io);
        QVERIFY(station.call([&] { return station.io->startCapture(); }));
        for (int round = 1; round <= 2; ++round) {
            // The tail of the last sound may still be on its way through the server.
            QTest::qWait(1000);
            collector.samples.clear();
            // Captured blocks and the end of the playback reach this thread in their order.
            qsizetype heardWhilePlaying = -1;
            QObject context;
            connect(station.io, &AudioTransport::playbackActive, &context, [&](bool on) {
                if (!on)
                    heardWhilePlaying = collector.loud();
            });
            playsOut(station, kOwnToneHz);
            // The spy in playsOut hears the end on the transport's thread; this slot, queued
            // behind the captured blocks, may come later on a busy machine.
            QTRY_VERIFY_WITH_TIMEOUT(heardWhilePlaying >= 0, 60000);
            QCOMPARE(heardWhilePlaying, qsizetype(0));
            hearsTheOther(other, collector);
            if (QTest::currentTestFailed())
                return;
        }
    }

    void comesBackAfterTheServerIsKilledAndStartedAgain()
    {
        AppSettings stationSettings;
        stationSettings.setAudioInput(AudioIo::kSystemLoopbackId);
        CaptureThread station(stationSettings);
        AppSettings otherSettings;
        CaptureThread other(otherSettings);
        CapturedSamples collector(station.io);
        QSignalSpy lost(station.io, &AudioTransport::captureLost);
        QSignalSpy failed(station.io, &AudioTransport::captureFailed);
        QVERIFY(station.call([&] { return station.io->startCapture(); }));
        hearsTheOther(other, collector);
        if (QTest::currentTestFailed())
            return;
        for (int round = 1; round <= 2; ++round) {
            server_.kill();
            QTRY_COMPARE_WITH_TIMEOUT(lost.count(), round, 60000);
            QVERIFY(!lost.last().first().toString().isEmpty());
            // Starting while the server is away fails with its reason, and does not hang.
            const qsizetype failedBefore = failed.count();
            QVERIFY(!station.call([&] { return station.io->startCapture(); }));
            QCOMPARE(failed.count(), failedBefore + 1);
            QCOMPARE(failed.last().first().toString(), QStringLiteral("System audio loopback unavailable"));
            QTest::qWait(kServerAwayMs);
            QVERIFY2(server_.start(), qPrintable(server_.log()));
            QVERIFY2(movra::test::startsAgain(
                         station, [&] { return station.io->startCapture(); }, kBackAgainMs),
                     qPrintable(QStringLiteral("capture never came back in round %1").arg(round)));
            hearsTheOther(other, collector);
            if (QTest::currentTestFailed())
                return;
            QCOMPARE(lost.count(), round);
        }
    }
};

QTEST_MAIN(SystemAudioSoundServerTest)
#include "test_system_audio_sound_server.moc"
