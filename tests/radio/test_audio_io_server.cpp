// The sound-card transport on a real PulseAudio server (null sink, remap of its monitor as
// the default input): a tone played comes back through capture; the end of playback is
// signalled only once the audio has played out; playback goes on whole while the transport's
// own thread is busy.
#include "app_settings.h"
#include "audio_io.h"
#include "peer_process.h"
#include "support_capture_thread.h"
#include "support_sound_server.h"

#include <QElapsedTimer>
#include <QScopeGuard>
#include <QSemaphore>
#include <QtTest>

#include <algorithm>

namespace {

constexpr double kToneHz = 1234.0;

using movra::test::CaptureThread;

} // namespace

class AudioIoServerTest : public QObject {
    Q_OBJECT

private slots:
    // A sound server of this program's own: what its tests hear and the silence of an idle
    // output must not depend on what other tests play at the same time.
    void initTestCase()
    {
        serverUp_ = server_.start();
        // Before the sound backend first looks for its server.
        qputenv("PULSE_SERVER", server_.address().toLocal8Bit());
    }

    void init()
    {
        MOVRA_REQUIRE_PEER(serverUp_, QStringLiteral("pulseaudio and pactl for a server of the test's own"));
    }

    // Qt's sound-server backend can abort at process exit while it still handles a device
    // event the server sent about the last streams; let those events settle first.
    void cleanupTestCase() { QTest::qWait(500); }

    void playedToneComesBackThroughCapture()
    {
        AppSettings settings;
        CaptureThread audio(settings);
        QSignalSpy active(audio.io, &AudioTransport::playbackActive);
        QSignalSpy failed(audio.io, &AudioTransport::captureFailed);
        std::vector<float> captured;
        QObject receiver; // gone before the locals, so late queued signals are dropped
        connect(audio.io, &AudioTransport::captureReady, &receiver, [&] {
            const std::vector<float> block = audio.io->takeCaptured();
            captured.insert(captured.end(), block.begin(), block.end());
        });
        QVERIFY(audio.call([&] { return audio.io->startCapture(); }));
        QVERIFY(failed.isEmpty());
        QVERIFY(audio.io->inputDescription().contains(QStringLiteral(" Hz, ")));
        const std::vector<float> tone = movra::test::toneSamples(kToneHz, 12000.0, 12000, 0.5);
        QVERIFY(audio.call([&] { return audio.io->startPlayback(tone.data(), tone.size()); }));
        QTRY_COMPARE_WITH_TIMEOUT(active.count(), 2, 15000);
        QCOMPARE(active.at(0).at(0).toBool(), true);
        QCOMPARE(active.at(1).at(0).toBool(), false);
        QTRY_VERIFY_WITH_TIMEOUT(captured.size() >= 6000, 10000);
        // Only the loud part: the capture also holds the quiet before and after the tone.
        std::vector<float> loud;
        std::copy_if(captured.begin(), captured.end(), std::back_inserter(loud),
            [](float x) { return std::fabs(x) > 0.05f; });
        QVERIFY2(loud.size() > 2000, qPrintable(QString::number(loud.size())));
        const double found = movra::test::strongestFrequency(captured, 12000.0, 300.0, 3000.0);
        QVERIFY2(std::fabs(found - kToneHz) <= 20.0, qPrintable(QString::number(found)));
    }

    void playbackEndsOnlyOnceTheServerHasPlayedItOut()
    {
        AppSettings settings;
        CaptureThread audio(settings);
        audio.call([&] { audio.io->setDebug(true); return true; });
        QStringList drainLines;
        bool ended = false;
        QObject receiver; // gone before the locals, so late queued signals are dropped
        connect(audio.io, &AudioTransport::debugMessage, &receiver, [&](const QString& line) {
            if (!ended && line.startsWith(QStringLiteral("audio: idle processed")))
                drainLines << line;
        });
        connect(audio.io, &AudioTransport::playbackActive, &receiver, [&](bool on) { ended = ended || !on; });
        const std::vector<float> tone = movra::test::toneSamples(kToneHz, 12000.0, 6000, 0.5);
        QVERIFY(audio.call([&] { return audio.io->startPlayback(tone.data(), tone.size()); }));
        QTRY_VERIFY_WITH_TIMEOUT(ended, 15000);
        QVERIFY(!drainLines.isEmpty());
        // "audio: idle processed <played> us of <total> us t <ms>": the end was signalled only
        // when the server had played the whole frame.
        const QStringList last = drainLines.last().split(QLatin1Char(' '));
        QVERIFY2(last.at(3).toLongLong() >= last.at(6).toLongLong(), qPrintable(drainLines.join('\n')));
    }

    void playbackGoesOnWhileTheTransportThreadIsBusy()
    {
        // A second transport listens to the default output through the default input.
        AppSettings listenerSettings;
        CaptureThread listener(listenerSettings);
        size_t loud = 0;
        QObject receiver; // gone before the locals, so late queued signals are dropped
        connect(listener.io, &AudioTransport::captureReady, &receiver, [&] {
            for (const float x : listener.io->takeCaptured())
                loud += std::fabs(x) > 0.05f ? 1 : 0;
        });
        QVERIFY(listener.call([&] { return listener.io->startCapture(); }));

        AppSettings settings;
        CaptureThread audio(settings);
        QSignalSpy active(audio.io, &AudioTransport::playbackActive);
        QSignalSpy failed(audio.io, &AudioTransport::playbackFailed);
        // Far longer than the sink's buffer: only a feed that needs nothing from the
        // transport's thread can play all of it while that thread is held.
        const std::vector<float> tone = movra::test::toneSamples(kToneHz, 12000.0, 18000, 0.5);
        QVERIFY(audio.call([&] { return audio.io->startPlayback(tone.data(), tone.size()); }));
        QSemaphore held;
        QSemaphore release;
        auto letGo = qScopeGuard([&release] { release.release(); });
        QMetaObject::invokeMethod(audio.io, [&] { held.release(); release.acquire(); }, Qt::QueuedConnection);
        held.acquire();
        // A sine at half scale is louder than the threshold for about 94% of its samples.
        const size_t wholeTone = tone.size() * 8 / 10;
        QTRY_VERIFY2_WITH_TIMEOUT(loud >= wholeTone,
                                  qPrintable(QStringLiteral("%1 loud samples heard while the thread was held, %2 expected")
                                                 .arg(loud)
                                                 .arg(wholeTone)),
                                  20000);
        letGo.dismiss();
        release.release();
        QTRY_COMPARE_WITH_TIMEOUT(active.count(), 2, 15000);
        QCOMPARE(active.at(1).at(0).toBool(), false);
        QVERIFY(failed.isEmpty());
    }

    void systemAudioCapturesWhatTheDefaultOutputPlays()
    {
        AppSettings settings;
        settings.setAudioInput(AudioIo::kSystemLoopbackId);
        CaptureThread capture(settings);
        std::vector<float> captured;
        QObject receiver; // gone before the locals, so late queued signals are dropped
        connect(capture.io, &AudioTransport::captureReady, &receiver, [&] {
            const std::vector<float> block = capture.io->takeCaptured();
            captured.insert(captured.end(), block.begin(), block.end());
        });
        QVERIFY(capture.call([&] { return capture.io->startCapture(); }));
        QCOMPARE(capture.io->inputDescription(), QStringLiteral("System audio (loopback), 48000 Hz, 2 ch, fmt=4"));
        QVERIFY(!capture.io->isCapturing()); // counts only sound-card input
        // Nothing plays: an idle output delivers nothing at all.
        QTest::qWait(600);
        QCOMPARE(captured.size(), size_t(0));
        // Another program (here a second transport) plays on the default output.
        AppSettings playerSettings;
        CaptureThread player(playerSettings);
        QSignalSpy active(player.io, &AudioTransport::playbackActive);
        const std::vector<float> tone = movra::test::toneSamples(kToneHz, 12000.0, 12000, 0.5);
        QVERIFY(player.call([&] { return player.io->startPlayback(tone.data(), tone.size()); }));
        QTRY_VERIFY_WITH_TIMEOUT(captured.size() >= 6000, 15000);
        QTRY_COMPARE_WITH_TIMEOUT(active.count(), 2, 15000);
        const double found = movra::test::strongestFrequency(captured, 12000.0, 300.0, 3000.0);
        QVERIFY2(std::fabs(found - kToneHz) <= 20.0, qPrintable(QString::number(found)));
    }

    void ownPlaybackIsNotCapturedFromTheSystemAudio()
    {
        AppSettings settings;
        settings.setAudioInput(AudioIo::kSystemLoopbackId);
        CaptureThread audio(settings);
        QSignalSpy ready(audio.io, &AudioTransport::captureReady);
        QVERIFY(audio.call([&] { return audio.io->startCapture(); }));
        // Twenty seconds of tone: it is still playing when the wait ends however slowly this
        // thread runs, and the capture hears again once it has played out.
        const std::vector<float> tone = movra::test::toneSamples(kToneHz, 12000.0, 20 * 12000, 0.5);
        QVERIFY(audio.call([&] { return audio.io->startPlayback(tone.data(), tone.size()); }));
        QTest::qWait(2500);
        QCOMPARE(ready.count(), 0);
        QVERIFY(audio.call([&] { audio.io->stopPlayback(); return true; }));
    }

private:
    movra::test::OwnSoundServer server_;
    bool serverUp_ = false;
};

QTEST_MAIN(AudioIoServerTest)
#include "test_audio_io_server.moc"
