// The sound-card transport and a card the operator chose by name that is switched off and on,
// as a transceiver's own USB sound card is: on a real PulseAudio server of the test's own, the
// card a null sink "rig" with a remap of its monitor "rig_in", loaded and unloaded with pactl.
// No other card ever stands in for the chosen one: its absence fails a start and names it, a
// capture or playback on it breaks off when it goes, and the output watch tells both changes.
// Also: a looping playback never ends as a one-off, and a stopped playback leaves nothing of
// itself in the system-audio capture.
#include "app_settings.h"
#include "audio_io.h"
#include "peer_process.h"
#include "support_capture_thread.h"
#include "support_sound_server.h"

#include <QtTest>

#include <cmath>

namespace {

constexpr double kToneHz = 1234.0;
constexpr float kLoud = 0.05f;
const QString kCard = QStringLiteral("rig");
const QString kCardInput = QStringLiteral("rig_in");

using movra::test::CaptureThread;

// Counts the loud samples a transport captures.
class LoudCount : public QObject {
public:
    explicit LoudCount(AudioIo* io)
    {
        connect(io, &AudioTransport::captureReady, this, [this, io] {
            for (const float x : io->takeCaptured())
                loud += std::fabs(x) > kLoud ? 1 : 0;
        });
    }
    size_t loud = 0;
};

} // namespace

class AudioIoChosenDeviceTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        serverUp_ = server_.start();
        qputenv("PULSE_SERVER", server_.address().toLocal8Bit());
    }

    void init()
    {
        MOVRA_REQUIRE_PEER(serverUp_, QStringLiteral("pulseaudio and pactl for a server of the test's own"));
        // Every test starts with the card switched on.
        server_.unplugCard(kCard);
        QVERIFY(server_.plugCard(kCard));
    }

    void cleanupTestCase() { QTest::qWait(500); }

    // A name that matches nothing fails the start and is named; nothing else records.
    void missingInputFailsNamingIt_data()
    {
        QTest::addColumn<QString>("input");
        QTest::newRow("card switched off") << kCardInput;
        QTest::newRow("never there") << QStringLiteral("no-such-device-id");
        // Letter case counts: this is a device name, not the system audio.
        QTest::newRow("system audio in other case") << QStringLiteral("@SYSTEM-LOOPBACK");
    }

    void missingInputFailsNamingIt()
    {
        QFETCH(QString, input);
        QVERIFY(server_.unplugCard(kCard));
        AppSettings settings;
        settings.setAudioInput(input);
        CaptureThread audio(settings);
        QSignalSpy failed(audio.io, &AudioTransport::captureFailed);
        QVERIFY(!audio.call([&] { return audio.io->startCapture(); }));
        QVERIFY(!audio.io->isCapturing());
        QCOMPARE(failed.count(), 1);
        QCOMPARE(failed.at(0).at(0).toString(), AudioIo::missingDeviceText(input.toUtf8()));
        QVERIFY(failed.at(0).at(0).toString().contains(input));
    }

    // Switched off while captured: the capture breaks off naming the card instead of moving
    // to the default input; switched on, a new start records it again.
    void cardSwitchedOffAndOnWhileCaptured()
    {
        AppSettings settings;
        settings.setAudioInput(kCardInput);
        settings.setAudioOutput(kCard);
        CaptureThread audio(settings);
        LoudCount heard(audio.io);
        QSignalSpy lost(audio.io, &AudioTransport::captureLost);
        QVERIFY(audio.call([&] { return audio.io->startCapture(); }));
        QVERIFY(server_.unplugCard(kCard));
        QTRY_COMPARE_WITH_TIMEOUT(lost.count(), 1, 30000);
        QCOMPARE(lost.at(0).at(0).toString(), AudioIo::missingDeviceText(kCardInput.toUtf8()));
        QVERIFY(!audio.io->isCapturing());

        QVERIFY(server_.plugCard(kCard));
        QVERIFY(audio.call([&] { return audio.io->startCapture(); }));
        // What plays into the card is heard again: the station follows the card it chose.
        AppSettings playerSettings;
        playerSettings.setAudioOutput(kCard);
        CaptureThread player(playerSettings);
        const std::vector<float> tone = movra::test::toneSamples(kToneHz, 12000.0, 12000, 0.5);
        QVERIFY(player.call([&] { return player.io->startPlayback(tone.data(), tone.size()); }));
        QTRY_VERIFY_WITH_TIMEOUT(heard.loud > 2000, 30000);
    }

    // A frame for a missing output is refused and named; it plays on no other card.
    void frameForAMissingOutputPlaysNowhere()
    {
        AppSettings listenerSettings; // the default input hears the default output
        CaptureThread listener(listenerSettings);
        LoudCount heard(listener.io);
        QVERIFY(listener.call([&] { return listener.io->startCapture(); }));

        QVERIFY(server_.unplugCard(kCard));
        AppSettings settings;
        settings.setAudioOutput(kCard);
        CaptureThread audio(settings);
        QSignalSpy failed(audio.io, &AudioTransport::playbackFailed);
        QSignalSpy active(audio.io, &AudioTransport::playbackActive);
        const std::vector<float> tone = movra::test::toneSamples(kToneHz, 12000.0, 12000, 0.5);
        QVERIFY(!audio.call([&] { return audio.io->startPlayback(tone.data(), tone.size()); }));
        QCOMPARE(failed.count(), 1);
        QCOMPARE(failed.at(0).at(0).toString(), AudioIo::missingDeviceText(kCard.toUtf8()));
        QCOMPARE(active.count(), 0);
        QTest::qWait(1500);
        QCOMPARE(heard.loud, size_t(0));
    }

    // Switched off during a frame: the frame breaks off, and the rest of it plays nowhere.
    void cardSwitchedOffDuringAFrame()
    {
        AppSettings listenerSettings;
        CaptureThread listener(listenerSettings);
        LoudCount heard(listener.io);
        QVERIFY(listener.call([&] { return listener.io->startCapture(); }));

        AppSettings settings;
        settings.setAudioOutput(kCard);
        CaptureThread audio(settings);
        QSignalSpy failed(audio.io, &AudioTransport::playbackFailed);
        QSignalSpy active(audio.io, &AudioTransport::playbackActive);
        const std::vector<float> tone = movra::test::toneSamples(kToneHz, 12000.0, 20 * 12000, 0.5);
        QVERIFY(audio.call([&] { return audio.io->startPlayback(tone.data(), tone.size()); }));
        QTRY_VERIFY_WITH_TIMEOUT(active.count() >= 1, 30000);
        QVERIFY(server_.unplugCard(kCard));
        QTRY_COMPARE_WITH_TIMEOUT(failed.count(), 1, 30000);
        QCOMPARE(active.last().at(0).toBool(), false);
        QTest::qWait(1500);
        QCOMPARE(heard.loud, size_t(0));
    }

    // The watch tells the chosen output's absence at once and its return within its interval.
    void watchTellsWhenTheOutputGoesAndComes()
    {
        AppSettings settings;
        CaptureThread audio(settings);
        QSignalSpy trouble(audio.io, &AudioTransport::outputTroubleChanged);
        QVERIFY(server_.unplugCard(kCard));
        QVERIFY(audio.call([&] {
            audio.io->setOutputWatchMs(100);
            audio.io->setWatchedOutput(kCard);
            return true;
        }));
        QCOMPARE(trouble.count(), 1);
        QCOMPARE(trouble.at(0).at(0).toString(), AudioIo::missingDeviceText(kCard.toUtf8()));
        QVERIFY(server_.plugCard(kCard));
        QTRY_COMPARE_WITH_TIMEOUT(trouble.count(), 2, 30000);
        QCOMPARE(trouble.at(1).at(0).toString(), QString());
        QVERIFY(server_.unplugCard(kCard));
        QTRY_COMPARE_WITH_TIMEOUT(trouble.count(), 3, 30000);
        // Nothing to watch any more: the trouble it told goes with it.
        QVERIFY(audio.call([&] { audio.io->setWatchedOutput(QString()); return true; }));
        QCOMPARE(trouble.count(), 4);
        QCOMPARE(trouble.at(3).at(0).toString(), QString());
    }

    // A looping playback (the tone test) that follows a one-off never gets the one-off's end,
    // however early the server tells that it started.
    void loopingPlaybackNeverEndsAsAOneOff()
    {
        AppSettings settings;
        CaptureThread audio(settings);
        QSignalSpy failed(audio.io, &AudioTransport::playbackFailed);
        QSignalSpy active(audio.io, &AudioTransport::playbackActive);
        const std::vector<float> blip = movra::test::toneSamples(kToneHz, 12000.0, 1200, 0.5);
        for (int round = 0; round < 3; ++round) {
            const qsizetype before = active.count();
            QVERIFY(audio.call([&] { return audio.io->startPlayback(blip.data(), blip.size()); }));
            QTRY_COMPARE_WITH_TIMEOUT(active.count(), before + 2, 30000);
            QVERIFY(audio.call([&] { return audio.io->startPlayback(blip.data(), blip.size(), 0); }));
            // Past the one-off's end and its grace: a looping playback is still going.
            QTest::qWait(int(blip.size() / 12) + AudioIo::kEndGraceMs + 1500);
            QVERIFY2(failed.isEmpty(), qPrintable(failed.isEmpty() ? QString() : failed.at(0).at(0).toString()));
            QVERIFY(audio.call([&] { audio.io->stopPlayback(); return true; }));
        }
    }

    // A playback stopped by the operator or the watchdog leaves none of itself in the system
    // audio that the station hears next.
    void stoppedPlaybackLeavesNothingInTheSystemAudio()
    {
        AppSettings settings;
        settings.setAudioInput(AudioIo::kSystemLoopbackId);
        CaptureThread audio(settings);
        QVERIFY(audio.call([&] { return audio.io->startCapture(); }));
        LoudCount heard(audio.io);
        const std::vector<float> tone = movra::test::toneSamples(kToneHz, 12000.0, 20 * 12000, 0.5);
        for (int round = 0; round < 5; ++round) {
            QVERIFY(audio.call([&] { return audio.io->startPlayback(tone.data(), tone.size()); }));
            QTest::qWait(700);
            QVERIFY(audio.call([&] { audio.io->stopPlayback(); return true; }));
            QTest::qWait(300);
        }
        QCOMPARE(heard.loud, size_t(0));
    }

private:
    movra::test::OwnSoundServer server_{{kCard}};
    bool serverUp_ = false;
};

QTEST_MAIN(AudioIoChosenDeviceTest)
#include "test_audio_io_chosen_device.moc"
