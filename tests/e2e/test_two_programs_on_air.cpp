// Two whole station programs talking over real audio, through a sound server's death and return.
// Stations A1AAA and B1BBB, each the built program on a display and data folder of its own,
// share one private PulseAudio server: A plays into airA and records airB's monitor, B the
// other way round, a steady hiss sounds on both air sinks, and a third sink, not the first in
// the server's list, is the default output. Each station sends the other a typed message and
// both arrive; the sound server is killed and, after a pause, started again the same way;
// both programs record their air again and the messages each way arrive again, each once.
// Each program's receive sound, a pure tone of its own above the modem's band, is heard on the
// default output after each message it gets, and never on the air.
#include "support_air_listener.h"
#include "support_air_noise.h"
#include "support_air_sound_server.h"
#include "support_controller_fixture.h"
#include "support_program_window.h"
#include "support_station_program.h"

#include "app_settings.h"
#include "data_paths.h"
#include "log_entry.h"
#include "message_store.h"
#include "movra_modem_blocks.h"
#include "peer_process.h"
#include "virtual_display.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>
#include <QtTest>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>

using namespace movra;
using namespace movra::test;

namespace {

// The hiss on each air sink, as a quiet receiver's.
constexpr double kHissDbfs = -46.0;
// The tone that opens and closes each transmission in VOX mode: its sounding on a station's
// air sink shows that the program took the message and is on the air.
constexpr double kVoxToneHz = 600.0;
// The stations' receive sounds: tones of their own, above every modem band.
constexpr double kReceiveToneA = 3400.0;
constexpr double kReceiveToneB = 3800.0;
// The speed, band and code of every frame: the fastest speed in the narrowest selectable band
// with the rate-1/3 LDPC code (b1 s5 LDPC_1_3).
constexpr int kSpeed = 5;
constexpr int kBand = 1;
constexpr int kFec = 5;
// Give-ups: a loaded two-core machine runs both programs under the sanitizers.
constexpr int kWindowGiveUpMs = 300000;
constexpr int kTakeGiveUpMs = 300000;
constexpr int kDeliveryGiveUpMs = 300000;
constexpr int kSoundGiveUpMs = 120000;
constexpr int kRecoveryGiveUpMs = 180000;
// The pause between the sound server's death and its return.
constexpr int kServerDownMs = 10000;
// How long the air must stay quiet before the stored copies are counted.
constexpr qint64 kQuietAirMs = 20000;

// One of the two stations.
struct Station {
    QString label;
    QString callsign;
    QString airSink;
    QString input;
    double receiveToneHz = 0.0;
    QTemporaryDir data;
    QString soundFile;
    VirtualDisplay display;
    StationProgram program;
};

// Points the test's own data folder at a station's while it lives, so the settings and data
// files it opens are that station's.
class StationDataFolder {
public:
    explicit StationDataFolder(const Station& station)
        : had_(qEnvironmentVariableIsSet("XDG_DATA_HOME")), before_(qgetenv("XDG_DATA_HOME"))
    {
        qputenv("XDG_DATA_HOME", station.data.path().toUtf8());
    }
    ~StationDataFolder()
    {
        if (had_)
            qputenv("XDG_DATA_HOME", before_);
        else
            qunsetenv("XDG_DATA_HOME");
    }
    StationDataFolder(const StationDataFolder&) = delete;
    StationDataFolder& operator=(const StationDataFolder&) = delete;

private:
    bool had_;
    QByteArray before_;
};

// The station's stored messages as its program last saved them.
QList<LogEntry> storedMessages(const Station& station)
{
    const StationDataFolder folder(station);
    MessageStore store(messagesFilePath());
    return store.load() ? store.entries() : QList<LogEntry>();
}

// How many copies of text from sender the station has stored as received.
int receivedCopies(const Station& station, const Station& sender, const QString& text)
{
    int copies = 0;
    for (const LogEntry& entry : storedMessages(station)) {
        if (!entry.outgoing && entry.from == sender.callsign && entry.to == station.callsign
            && entry.text == text)
            ++copies;
    }
    return copies;
}

// How many copies of text the station has stored as sent.
int sentCopies(const Station& station, const QString& text)
{
    int copies = 0;
    for (const LogEntry& entry : storedMessages(station)) {
        if (entry.outgoing && entry.text == text)
            ++copies;
    }
    return copies;
}

// Writes a 16-bit mono WAV file of a pure tone with short fades: a receive sound the
// recordings can tell from everything else.
bool writeToneWav(const QString& path, double hz)
{
    constexpr quint32 kRate = 48000;
    constexpr quint32 kCount = kRate * 8 / 10;
    constexpr quint32 kFade = kRate / 100;
    QByteArray pcm(qsizetype(kCount) * 2, Qt::Uninitialized);
    for (quint32 i = 0; i < kCount; ++i) {
        const double fade = std::min({1.0, double(i) / kFade, double(kCount - 1 - i) / kFade});
        const double value = 0.5 * fade * std::sin(2.0 * M_PI * hz * i / kRate);
        qToLittleEndian<qint16>(qint16(std::lround(value * 32767.0)), pcm.data() + i * 2);
    }
    QByteArray head(44, '\0');
    char* h = head.data();
    std::memcpy(h, "RIFF", 4);
    qToLittleEndian<quint32>(quint32(36 + pcm.size()), h + 4);
    std::memcpy(h + 8, "WAVEfmt ", 8);
    qToLittleEndian<quint32>(16, h + 16);
    qToLittleEndian<quint16>(1, h + 20);
    qToLittleEndian<quint16>(1, h + 22);
    qToLittleEndian<quint32>(kRate, h + 24);
    qToLittleEndian<quint32>(kRate * 2, h + 28);
    qToLittleEndian<quint16>(2, h + 32);
    qToLittleEndian<quint16>(16, h + 34);
    std::memcpy(h + 36, "data", 4);
    qToLittleEndian<quint32>(quint32(pcm.size()), h + 40);
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(head + pcm) == head.size() + pcm.size();
}

// The highest tone of any modem band, in Hz.
double highestModemToneHz()
{
    double highest = 0.0;
    for (unsigned band = 0; band < 5; ++band)
        highest = std::max(highest, movra_modem_tone_frequency(0, band)
                                        + double(movra_modem_band_width_hz(band)));
    return highest;
}

} // namespace

class TestTwoProgramsOnAir : public QObject {
    Q_OBJECT
private:
    QElapsedTimer clock_;
    QTemporaryDir scratch_;
    AirSoundServer server_;
    std::unique_ptr<AirNoise> noiseA_;
    std::unique_ptr<AirNoise> noiseB_;
    QList<std::shared_ptr<AirListener>> listeners_;
    std::unique_ptr<Station> a_;
    std::unique_ptr<Station> b_;
    // The receivers whose message arrived in the exchange under way, and when it began.
    QList<Station*> delivered_;
    qint64 exchangeStartMs_ = 0;
    // When the sound server answered again after its death.
    qint64 serverBackMs_ = 0;
    // Every text typed, in order.
    QStringList texts_;

    void makeStation(std::unique_ptr<Station>& station, const QString& label,
                     const QString& callsign, const QString& airSink, const QString& input,
                     double receiveToneHz);
    void writeSettings(const Station& station, const Station& correspondent);
    void startProgram(Station& station);
    // Starts the hiss and the listeners, and waits until both air sinks hiss; false when
    // they did not start or stay silent.
    bool startAirSounds();
    void stopAirSounds();
    AirListener& listener(const QString& sink) const;
    // Types text into from's window, presses Return until the program takes it, and waits
    // until to has stored it.
    void deliver(Station& from, Station& to, const QString& text);
    // One message each way, A first.
    void exchange(const QString& round);
    // Each receiver of the exchange under way sounded its receive sound on the default output.
    void checkReceiveSounds();
    QString diagnosis();

private slots:
    void initTestCase();
    void cleanup();
    void cleanupTestCase();
    void bothProgramsRecordTheirAir();
    void firstExchangeArrives();
    void firstReceiveSoundsPlayOnTheDefaultOutputOnly();
    void soundServerKilledAndStartedAgain();
    void bothProgramsRecordTheirAirAgain();
    void secondExchangeArrives();
    void secondReceiveSoundsPlayOnTheDefaultOutputOnly();
    void eachMessageStoredOnceOnEachSide();
};

void TestTwoProgramsOnAir::initTestCase()
{
    QCoreApplication::setOrganizationName(QStringLiteral("MOVRA"));
    QCoreApplication::setApplicationName(QStringLiteral("movra-app"));
    clock_.start();
    for (const char* program : {"Xvfb", "xdotool", "pacat"})
        MOVRA_REQUIRE_PEER(!findProgram(QLatin1String(program)).isEmpty(), QLatin1String(program));
    MOVRA_REQUIRE_PEER(AirSoundServer::installed(), QStringLiteral("pulseaudio and pactl"));
    QVERIFY2(kReceiveToneA > highestModemToneHz() + 500.0
                 && kReceiveToneB > highestModemToneHz() + 500.0,
             "the receive sounds must sound above every modem band");

    QVERIFY2(server_.start(), qPrintable(server_.log()));
    QCOMPARE(server_.defaultSink(), AirSoundServer::kSpeaker);
    QVERIFY2(server_.sinkNames().value(0) != AirSoundServer::kSpeaker,
             qPrintable(server_.describe()));
    noiseA_ = std::make_unique<AirNoise>(server_.address(), AirSoundServer::kAirA, kHissDbfs);
    noiseB_ = std::make_unique<AirNoise>(server_.address(), AirSoundServer::kAirB, kHissDbfs);
    const QList<double> tones{kVoxToneHz, kReceiveToneA, kReceiveToneB};
    for (const QString& sink : {AirSoundServer::kAirA, AirSoundServer::kAirB,
                                AirSoundServer::kSpeaker})
        listeners_ << std::make_shared<AirListener>(server_.address(), sink, tones, clock_);
    QVERIFY2(startAirSounds(), "the air sinks do not hiss");

    makeStation(a_, QStringLiteral("A"), QStringLiteral("A1AAA"), AirSoundServer::kAirA,
                AirSoundServer::kInputA, kReceiveToneA);
    makeStation(b_, QStringLiteral("B"), QStringLiteral("B1BBB"), AirSoundServer::kAirB,
                AirSoundServer::kInputB, kReceiveToneB);
    if (QTest::currentTestFailed())
        return;
    writeSettings(*a_, *b_);
    writeSettings(*b_, *a_);
    startProgram(*a_);
    startProgram(*b_);
}

void TestTwoProgramsOnAir::makeStation(std::unique_ptr<Station>& station, const QString& label,
                                       const QString& callsign, const QString& airSink,
                                       const QString& input, double receiveToneHz)
{
    station = std::make_unique<Station>();
    station->label = label;
    station->callsign = callsign;
    station->airSink = airSink;
    station->input = input;
    station->receiveToneHz = receiveToneHz;
    QVERIFY(station->data.isValid());
    station->soundFile = scratch_.filePath(QStringLiteral("receive-%1.wav").arg(label));
    QVERIFY(writeToneWav(station->soundFile, receiveToneHz));
    QVERIFY2(station->program.prepare(), qPrintable(station->program.error()));
    QVERIFY(station->display.start());
}

void TestTwoProgramsOnAir::writeSettings(const Station& station, const Station& correspondent)
{
    const StationDataFolder folder(station);
    AppSettings settings;
    // Keyed by the VOX tones, through the sound card alone.
    useLoopbackDefaults(settings);
    settings.setCallsign(station.callsign);
    settings.setLanguage(QStringLiteral("en"));
    settings.setAudioInput(station.input);
    settings.setAudioOutput(station.airSink);
    settings.setPhySpeed(kSpeed);
    settings.setPhyBand(kBand);
    settings.setPhyFec(kFec);
    settings.setVoxFreq(kVoxToneHz);
    settings.setDefaultAddr(correspondent.callsign);
    settings.setSoundPath(station.soundFile);
    // No report in return for a text: only the typed messages go on the air.
    settings.setAutoAnswer(false);
    QVERIFY(settings.save());
}

void TestTwoProgramsOnAir::startProgram(Station& station)
{
    const QString suppressions = writeLeakSuppressions(scratch_.path());
    QVERIFY(!suppressions.isEmpty());
    QProcessEnvironment env = programEnvironment(station.display, station.data.path(), suppressions);
    env.insert(QStringLiteral("PULSE_SERVER"), server_.address());
    station.program.keepErrorOutput();
    // The program chooses the X11 platform itself, talks to no web service and finds its
    // devices by the names in its settings.
    QVERIFY(station.program.start(env, {QStringLiteral("QT_QPA_PLATFORM"),
                                        QStringLiteral("MOVRA_SERVICE_URL"),
                                        QStringLiteral("PULSE_SINK"),
                                        QStringLiteral("PULSE_SOURCE")}));
    const bool shown = waitForProgramWindow(station.program, station.display, kProgramWindowTitle,
                                            nullptr, kWindowGiveUpMs);
    QVERIFY2(shown && station.program.running(),
             qPrintable(station.label + QStringLiteral(": the program ended or showed no window")));
}

bool TestTwoProgramsOnAir::startAirSounds()
{
    const qint64 sinceMs = clock_.elapsed();
    bool started = noiseA_->start() && noiseB_->start();
    for (const auto& listener : listeners_)
        started = listener->start() && started;
    // Both air sinks hiss: the listeners hear something on each once a second has passed.
    const auto hissing = [&] {
        for (const QString& air : {AirSoundServer::kAirA, AirSoundServer::kAirB}) {
            const QList<HeardSpan> heard = listener(air).audibleSpans();
            if (heard.isEmpty() || heard.last().toMs - std::max(heard.last().fromMs, sinceMs) < 1000)
                return false;
        }
        return true;
    };
    return started && waitFor(hissing, 60000, 200);
}

void TestTwoProgramsOnAir::stopAirSounds()
{
    noiseA_->stop();
    noiseB_->stop();
    for (const auto& listener : listeners_)
        listener->stop();
}

AirListener& TestTwoProgramsOnAir::listener(const QString& sink) const
{
    for (const auto& listener : listeners_) {
        if (listener->sink() == sink)
            return *listener;
    }
    Q_UNREACHABLE();
}

void TestTwoProgramsOnAir::cleanup()
{
    if (QTest::currentTestFailed())
        qWarning("%s", qPrintable(diagnosis()));
}

void TestTwoProgramsOnAir::cleanupTestCase()
{
    for (Station* station : {a_.get(), b_.get()}) {
        if (!station || !station->program.running())
            continue;
        const bool ended = station->display.closeUntilEnded(
            kProgramWindowTitle, [station](int waitMs) { return station->program.waitForEnd(waitMs); });
        qInfo("%s: %s", qPrintable(station->label),
              ended ? qPrintable(QStringLiteral("ended with status %1")
                                     .arg(station->program.exitCode()))
                    : "did not end when its window was closed");
    }
    if (noiseA_)
        stopAirSounds();
    qInfo("the whole run took %.1f s", double(clock_.elapsed()) / 1000.0);
}

void TestTwoProgramsOnAir::bothProgramsRecordTheirAir()
{
    const bool recording = waitFor(
        [this] {
            return server_.somebodyRecordsFrom(a_->input) && server_.somebodyRecordsFrom(b_->input);
        },
        kRecoveryGiveUpMs);
    QVERIFY2(recording, "the programs do not record their inputs");
}

void TestTwoProgramsOnAir::deliver(Station& from, Station& to, const QString& text)
{
    texts_ << text;
    const qint64 startMs = clock_.elapsed();
    QVERIFY2(typeIntoProgramWindow(from.display, text, kWindowGiveUpMs),
             qPrintable(from.label + QStringLiteral(": its window takes no keyboard focus")));
    // Return is ignored while the program cannot send (the channel busy, its sound not back).
    const auto onTheAir = [&] {
        return !listener(from.airSink).spansSince(kVoxToneHz, startMs).isEmpty()
            || receivedCopies(to, from, text) > 0;
    };
    int presses = 0;
    const bool taken = pressReturnUntil(from.display, onTheAir, kTakeGiveUpMs, &presses);
    QVERIFY2(taken, qPrintable(QStringLiteral("%1 did not go on the air in %2 presses of Return")
                                   .arg(from.label)
                                   .arg(presses)));
    const qint64 takenMs = clock_.elapsed();
    const bool arrived = waitFor([&] { return receivedCopies(to, from, text) > 0; },
                                 kDeliveryGiveUpMs);
    QVERIFY2(arrived, qPrintable(QStringLiteral("%1 went on the air from %2 but %3 never stored it")
                                     .arg(text, from.label, to.label)));
    delivered_ << &to;
    qInfo("%s -> %s \"%s\": typed at %.1f s, on the air by %.1f s after %d presses, stored by "
          "%.1f s",
          qPrintable(from.label), qPrintable(to.label), qPrintable(text), startMs / 1000.0,
          takenMs / 1000.0, presses, clock_.elapsed() / 1000.0);
}

void TestTwoProgramsOnAir::exchange(const QString& round)
{
    delivered_.clear();
    exchangeStartMs_ = clock_.elapsed();
    deliver(*a_, *b_, round + QStringLiteral(" FROM ") + a_->callsign);
    if (QTest::currentTestFailed())
        return;
    deliver(*b_, *a_, round + QStringLiteral(" FROM ") + b_->callsign);
}

void TestTwoProgramsOnAir::firstExchangeArrives()
{
    exchange(QStringLiteral("FIRST"));
}

void TestTwoProgramsOnAir::checkReceiveSounds()
{
    QVERIFY2(!delivered_.isEmpty(), "no message arrived, so no receive sound was due");
    for (const Station* station : std::as_const(delivered_)) {
        const double tone = station->receiveToneHz;
        const auto heardAnywhere = [&] {
            for (const auto& listener : std::as_const(listeners_)) {
                if (!listener->spansSince(tone, exchangeStartMs_).isEmpty())
                    return true;
            }
            return false;
        };
        QVERIFY2(waitFor(heardAnywhere, kSoundGiveUpMs, 500),
                 qPrintable(QStringLiteral("%1's receive sound (%2 Hz) was heard on no sink")
                                .arg(station->label)
                                .arg(tone)));
        const AirListener& speaker = listener(AirSoundServer::kSpeaker);
        QVERIFY2(!speaker.spansSince(tone, exchangeStartMs_).isEmpty(),
                 qPrintable(QStringLiteral("%1's receive sound (%2 Hz) was not heard on the "
                                           "default output \"%3\"")
                                .arg(station->label)
                                .arg(tone)
                                .arg(AirSoundServer::kSpeaker)));
    }
    for (const QString& air : {AirSoundServer::kAirA, AirSoundServer::kAirB}) {
        for (const Station* station : {a_.get(), b_.get()}) {
            const QList<HeardSpan> heard = listener(air).spans(station->receiveToneHz);
            QVERIFY2(heard.isEmpty(),
                     qPrintable(QStringLiteral("%1's receive sound was heard on the air sink %2 "
                                               "at %3")
                                    .arg(station->label, air, spansText(heard))));
        }
    }
}

void TestTwoProgramsOnAir::firstReceiveSoundsPlayOnTheDefaultOutputOnly()
{
    checkReceiveSounds();
}

void TestTwoProgramsOnAir::soundServerKilledAndStartedAgain()
{
    stopAirSounds();
    server_.kill();
    qInfo("sound server killed at %.1f s", clock_.elapsed() / 1000.0);
    // The outage itself, as long as a restarted sound server takes on a slow machine; nothing
    // is waited for.
    QTest::qWait(kServerDownMs);
    QVERIFY2(server_.start(), qPrintable(server_.log()));
    serverBackMs_ = clock_.elapsed();
    QCOMPARE(server_.defaultSink(), AirSoundServer::kSpeaker);
    QVERIFY2(startAirSounds(), "the air sinks do not hiss again");
    qInfo("sound server back at %.1f s", serverBackMs_ / 1000.0);
    for (const Station* station : {a_.get(), b_.get()})
        QVERIFY2(station->program.running(),
                 qPrintable(station->label + QStringLiteral(" ended with the sound server")));
}

void TestTwoProgramsOnAir::bothProgramsRecordTheirAirAgain()
{
    const bool recording = waitFor(
        [this] {
            return server_.somebodyRecordsFrom(a_->input) && server_.somebodyRecordsFrom(b_->input);
        },
        kRecoveryGiveUpMs);
    QStringList silent;
    for (const Station* station : {a_.get(), b_.get()}) {
        if (!server_.somebodyRecordsFrom(station->input))
            silent << station->label;
    }
    QVERIFY2(recording, qPrintable(QStringLiteral("not recording its input again %1 s after "
                                                  "the sound server's return: %2")
                                       .arg(kRecoveryGiveUpMs / 1000)
                                       .arg(silent.join(QStringLiteral(" and ")))));
    qInfo("both programs record again %.1f s after the sound server's return",
          (clock_.elapsed() - serverBackMs_) / 1000.0);
}

void TestTwoProgramsOnAir::secondExchangeArrives()
{
    exchange(QStringLiteral("AGAIN"));
}

void TestTwoProgramsOnAir::secondReceiveSoundsPlayOnTheDefaultOutputOnly()
{
    checkReceiveSounds();
}

void TestTwoProgramsOnAir::eachMessageStoredOnceOnEachSide()
{
    QVERIFY(!texts_.isEmpty());
    // A second copy would come from a later transmission: the air has to fall quiet first.
    const auto quietAir = [this] {
        for (const QString& air : {AirSoundServer::kAirA, AirSoundServer::kAirB}) {
            const QList<HeardSpan> loud = listener(air).loudSpans();
            if (!loud.isEmpty() && loud.last().toMs > clock_.elapsed() - kQuietAirMs)
                return false;
        }
        return true;
    };
    QVERIFY2(waitFor(quietAir, kDeliveryGiveUpMs), "the air never fell quiet");
    QStringList wrong;
    for (const QString& text : std::as_const(texts_)) {
        const bool fromA = text.endsWith(a_->callsign);
        const Station& sender = fromA ? *a_ : *b_;
        const Station& receiver = fromA ? *b_ : *a_;
        const int sent = sentCopies(sender, text);
        const int received = receivedCopies(receiver, sender, text);
        if (sent != 1 || received != 1)
            wrong << QStringLiteral("\"%1\": %2 sent by %3, %4 stored by %5")
                         .arg(text)
                         .arg(sent)
                         .arg(sender.label)
                         .arg(received)
                         .arg(receiver.label);
    }
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(QStringLiteral("; "))));
}

QString TestTwoProgramsOnAir::diagnosis()
{
    QStringList parts;
    parts << QStringLiteral("at %1 s").arg(clock_.elapsed() / 1000.0, 0, 'f', 1);
    for (const auto& listener : std::as_const(listeners_))
        parts << listener->summary();
    for (Station* station : {a_.get(), b_.get()}) {
        if (!station)
            continue;
        QStringList stored;
        for (const LogEntry& entry : storedMessages(*station))
            stored << (entry.outgoing ? QStringLiteral("sent ") : QStringLiteral("got "))
                          + entry.from + QStringLiteral(">") + entry.to + QStringLiteral(" ")
                          + entry.text;
        parts << QStringLiteral("%1 (%2, %3): stored [%4]; standard error (end):\n%5")
                     .arg(station->label, station->callsign,
                          station->program.running() ? QStringLiteral("running")
                                                     : QStringLiteral("ended"),
                          stored.join(QStringLiteral("; ")),
                          station->program.errorOutput().right(4000));
    }
    parts << server_.describe();
    parts << QStringLiteral("sound server log (end):\n") + server_.log().right(1500);
    return parts.join(QLatin1Char('\n'));
}

QTEST_GUILESS_MAIN(TestTwoProgramsOnAir)
#include "test_two_programs_on_air.moc"
