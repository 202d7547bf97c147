// The receive sound on a sound server of the test's own whose first sink is not the default:
// it sounds on the default output as it is when it plays, never on the output the station
// transmits through, with the operator's file or the built-in tone, and again after the server
// has been restarted. Each sink is heard through a remap of its monitor.
#include "app_settings.h"
#include "notify_sound.h"
#include "peer_process.h"
#include "receive_sound.h"
#include "support_capture_thread.h"
#include "support_sound_server.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>
#include <QtTest>

#include <cmath>
#include <memory>

using movra::test::CaptureThread;
using movra::test::OwnSoundServer;

namespace {

const QString kFirstSink = QStringLiteral("movra_first");
const QString kAirSink = QStringLiteral("movra_air");
const QString kDefaultSink = QStringLiteral("movra_test_out");
constexpr double kBuiltInHz = 800.0;
// Samples above the threshold that make a sound heard (the built-in tone gives about 2000).
constexpr size_t kHeard = 500;

// Hears one sink through the remap of its monitor and keeps what it captured.
class Listener {
public:
    explicit Listener(const QString& source)
    {
        settings_.setAudioInput(source);
        audio_ = std::make_unique<CaptureThread>(settings_);
        QObject::connect(audio_->io, &AudioTransport::captureReady, &context_, [this] {
            const std::vector<float> block = audio_->io->takeCaptured();
            samples.insert(samples.end(), block.begin(), block.end());
        });
    }
    ~Listener() { audio_.reset(); }

    bool start() { return audio_->call([this] { return audio_->io->startCapture(); }); }
    size_t loud() const
    {
        return size_t(std::count_if(samples.begin(), samples.end(), [](float x) { return std::fabs(x) > 0.05f; }));
    }

    std::vector<float> samples;

private:
    AppSettings settings_;
    std::unique_ptr<CaptureThread> audio_;
    QObject context_; // gone before the capture thread ends: late signals are dropped
};

// A 16-bit mono WAV file of a sine at frequencyHz.
QByteArray toneWav(double frequencyHz, int rate, int frames)
{
    QByteArray pcm;
    for (int i = 0; i < frames; ++i) {
        char sample[2];
        qToLittleEndian(qint16(std::lround(9000.0 * std::sin(2.0 * M_PI * frequencyHz * i / rate))), sample);
        pcm.append(sample, 2);
    }
    QByteArray out("RIFF");
    char word[4];
    qToLittleEndian(quint32(36 + pcm.size()), word);
    out.append(word, 4).append("WAVEfmt ");
    const quint32 fmt[] = {16, 0x00010001u, quint32(rate), quint32(rate * 2), 0x00100002u};
    for (const quint32 v : fmt) {
        qToLittleEndian(v, word);
        out.append(word, 4);
    }
    out.append("data");
    qToLittleEndian(quint32(pcm.size()), word);
    return out.append(word, 4).append(pcm);
}

} // namespace

class TestNotifySound : public QObject {
    Q_OBJECT

private:
    OwnSoundServer server_{QStringList{kFirstSink, kAirSink}};
    bool serverUp_ = false;
    std::unique_ptr<Listener> first_;
    std::unique_ptr<Listener> air_;
    std::unique_ptr<Listener> byDefault_;

    void startListening()
    {
        first_ = std::make_unique<Listener>(kFirstSink + QStringLiteral("_in"));
        air_ = std::make_unique<Listener>(kAirSink + QStringLiteral("_in"));
        byDefault_ = std::make_unique<Listener>(QStringLiteral("movra_test_in"));
        QVERIFY(first_->start());
        QVERIFY(air_->start());
        QVERIFY(byDefault_->start());
    }

    // Plays through the process-wide holder and waits until the player has finished.
    static ReceiveSound::Outcome playAndWait(const AppSettings& settings)
    {
        ReceiveSound* player = notifySound();
        const int before = player->playsFinished();
        playNotifySound(notifySound(), settings);
        if (!QTest::qWaitFor([&] { return player->playsFinished() > before; }, 60000))
            return ReceiveSound::Outcome::None;
        return player->lastOutcome();
    }

    // Plays with the station transmitting through the air sink: the sound plays, and the
    // default output hears it at about hz.
    void heardOnTheDefaultOutputAt(double hz)
    {
        AppSettings settings;
        settings.setAudioOutput(kAirSink);
        QCOMPARE(playAndWait(settings), ReceiveSound::Outcome::Played);
        QTRY_VERIFY_WITH_TIMEOUT(byDefault_->loud() > kHeard, 60000);
        const double found = movra::test::strongestFrequency(byDefault_->samples, 12000.0, 300.0, 3000.0);
        QVERIFY2(std::fabs(found - hz) <= 20.0, qPrintable(QString::number(found)));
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
        QVERIFY(server_.setDefaultSink(kDefaultSink));
        startListening();
        loadNotifySound(notifySound(), QString());
    }

    void cleanup()
    {
        first_.reset();
        air_.reset();
        byDefault_.reset();
    }

    void cleanupTestCase() { releaseNotifySound(notifySound()); }

    void soundsOnTheDefaultOutputOnly()
    {
        heardOnTheDefaultOutputAt(kBuiltInHz);
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(first_->loud(), size_t(0));
        QCOMPARE(air_->loud(), size_t(0));
    }

    void followsTheDefaultAsItIsWhenItPlays()
    {
        AppSettings settings;
        settings.setAudioOutput(kAirSink);
        QVERIFY(server_.setDefaultSink(kFirstSink));
        QCOMPARE(playAndWait(settings), ReceiveSound::Outcome::Played);
        QTRY_VERIFY_WITH_TIMEOUT(first_->loud() > kHeard, 60000);
        QCOMPARE(byDefault_->loud(), size_t(0));
        // The transmit output as the default: silence.
        QVERIFY(server_.setDefaultSink(kAirSink));
        QCOMPARE(playAndWait(settings), ReceiveSound::Outcome::SkippedTransmitOutput);
    }

    void neverOnTheTransmitOutput_data()
    {
        QTest::addColumn<QString>("output");
        QTest::addColumn<bool>("overTci");
        QTest::addColumn<int>("outcome");
        QTest::newRow("system default") << QString() << false << int(ReceiveSound::Outcome::SkippedTransmitOutput);
        QTest::newRow("the default sink by name") << kDefaultSink << false
                                                  << int(ReceiveSound::Outcome::SkippedTransmitOutput);
        QTest::newRow("a sink that is gone: nothing transmits on the default")
            << QStringLiteral("movra_unplugged") << false << int(ReceiveSound::Outcome::Played);
        QTest::newRow("audio over the network link") << QString() << true << int(ReceiveSound::Outcome::Played);
    }

    void neverOnTheTransmitOutput()
    {
        QFETCH(QString, output);
        QFETCH(bool, overTci);
        QFETCH(int, outcome);
        AppSettings settings;
        settings.setAudioOutput(output);
        settings.setAudioOverTci(overTci);
        QCOMPARE(int(playAndWait(settings)), outcome);
        if (outcome == int(ReceiveSound::Outcome::Played))
            QTRY_VERIFY_WITH_TIMEOUT(byDefault_->loud() > kHeard, 60000);
        QCOMPARE(first_->loud() + air_->loud(), size_t(0));
        if (outcome != int(ReceiveSound::Outcome::Played))
            QCOMPARE(byDefault_->loud(), size_t(0));
    }

    void operatorsFileOrTheBuiltInTone_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<double>("heardHz");
        QTest::newRow("a good file") << toneWav(1500.0, 16000, 4000) << 1500.0;
        QTest::newRow("a damaged file") << toneWav(1500.0, 16000, 4000).left(30) << kBuiltInHz;
        QTest::newRow("not a sound at all") << QByteArray(5000, 'x') << kBuiltInHz;
    }

    void operatorsFileOrTheBuiltInTone()
    {
        QFETCH(QByteArray, file);
        QFETCH(double, heardHz);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("mine.wav"));
        QFile out(path);
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(file);
        out.close();
        loadNotifySound(notifySound(), path);
        heardOnTheDefaultOutputAt(heardHz);
    }

    void soundsAgainAfterTheServerRestarts()
    {
        AppSettings settings;
        settings.setAudioOutput(kAirSink);
        QCOMPARE(playAndWait(settings), ReceiveSound::Outcome::Played);
        cleanup();
        server_.kill();
        QCOMPARE(playAndWait(settings), ReceiveSound::Outcome::NoServer);
        // Longer away than the toolkit's sound backend waits for its server.
        QTest::qWait(4000);
        QVERIFY2(server_.start(), qPrintable(server_.log()));
        startListening();
        QCOMPARE(playAndWait(settings), ReceiveSound::Outcome::Played);
        QTRY_VERIFY_WITH_TIMEOUT(byDefault_->loud() > kHeard, 60000);
    }

    // Runs last: the holder is empty afterwards.
    void releasedHolderDoesNothing()
    {
        ReceiveSound*& holder = notifySound();
        QVERIFY(holder);
        QCOMPARE(&notifySound(), &holder);
        // Released while a sound is playing: the player ends without waiting for it.
        AppSettings settings;
        settings.setAudioOutput(kAirSink);
        playNotifySound(holder, settings);
        releaseNotifySound(holder);
        QCOMPARE(holder, nullptr);
        QCOMPARE(notifySound(), nullptr);
        playNotifySound(holder, settings);
        loadNotifySound(holder, QString());
        QCOMPARE(holder, nullptr);
    }
};

QTEST_MAIN(TestNotifySound)
#include "test_notify_sound.moc"
