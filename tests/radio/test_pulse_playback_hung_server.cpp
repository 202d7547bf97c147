// Playback on a sound server that hangs (SIGSTOP) while a frame plays: the server sends nothing
// more, and the end of the frame is still told, as a failed playback and not as played out.
// Once the server goes on, the next playback plays out as usual, untouched by what the hung
// one had left waiting.
#include "app_settings.h"
#include "audio_io.h"
#include "peer_process.h"
#include "support_capture_thread.h"
#include "support_sound_server.h"

#include <QtTest>

using movra::test::CaptureThread;
using movra::test::OwnSoundServer;

namespace {

// Give-up for any one event of a playback.
constexpr int kEventMs = 120000;

// What a transport tells of its playbacks, in order: "active", "idle", or "failed: reason".
class PlaybackLog {
public:
    explicit PlaybackLog(AudioTransport* io)
    {
        QObject::connect(io, &AudioTransport::playbackActive, &context_,
                         [this](bool on) { events << (on ? QStringLiteral("active") : QStringLiteral("idle")); });
        QObject::connect(io, &AudioTransport::playbackFailed, &context_,
                         [this](const QString& reason) { events << QStringLiteral("failed: ") + reason; });
    }
    QStringList events;

private:
    QObject context_;
};

} // namespace

class PulsePlaybackHungServerTest : public QObject {
    Q_OBJECT

private:
    OwnSoundServer server_;
    bool serverUp_ = false;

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

    void hungServerFailsThePlaybackAndTheNextOnePlaysOut()
    {
        AppSettings settings;
        CaptureThread audio(settings);
        PlaybackLog log(audio.io);
        const std::vector<float> frame = movra::test::toneSamples(1000.0, 12000.0, 10 * 12000, 0.5);
        QVERIFY(audio.call([&] { return audio.io->startPlayback(frame.data(), frame.size()); }));
        QTRY_COMPARE_WITH_TIMEOUT(log.events.size(), 1, kEventMs);
        QVERIFY(server_.hang());
        QTRY_COMPARE_WITH_TIMEOUT(log.events.size(), 3, kEventMs);
        QCOMPARE(log.events.at(0), QStringLiteral("active"));
        QVERIFY2(log.events.at(1).startsWith(QStringLiteral("failed: ")) && log.events.at(1).size() > 8,
                 qPrintable(log.events.join(QStringLiteral(", "))));
        QCOMPARE(log.events.at(2), QStringLiteral("idle"));

        QVERIFY(server_.goOn());
        audio.call([&] { audio.io->stopPlayback(); return true; });
        log.events.clear();
        const std::vector<float> next = movra::test::toneSamples(1000.0, 12000.0, 12000, 0.5);
        QVERIFY(audio.call([&] { return audio.io->startPlayback(next.data(), next.size()); }));
        QTRY_COMPARE_WITH_TIMEOUT(log.events.size(), 2, kEventMs);
        QCOMPARE(log.events, QStringList({QStringLiteral("active"), QStringLiteral("idle")}));
        // Nothing more comes of either playback.
        QTest::qWait(2000);
        QCOMPARE(log.events.size(), 2);
    }
};

QTEST_MAIN(PulsePlaybackHungServerTest)
#include "test_pulse_playback_hung_server.moc"
