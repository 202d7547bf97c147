// The station program started before its sound server, as an autostart at login starts it:
// the built program on a private display, its input chosen by name, its PULSE_SERVER naming a
// private socket where nothing listens yet. While no server answers, the status bar warns that
// the station hears nothing (the debug purpose's event log notes each change of the warning).
// The server comes 20 s after the start, with that input and a hiss on it; a frame for the
// station played into the input is then stored, and the warning goes.
#include "support_air_noise.h"
#include "support_lone_station.h"
#include "support_program_window.h"

#include <QRegularExpression>
#include <QtTest>

#include <algorithm>
#include <memory>

using namespace movra;
using namespace movra::test;

namespace {

// The hiss on the air, as a quiet receiver's.
constexpr double kHissDbfs = -46.0;
// How long after the program's start the sound server comes.
constexpr qint64 kServerAbsentMs = 20000;
// Give-ups: a loaded two-core machine runs the program under the sanitizers.
constexpr int kWarningGiveUpMs = 180000;
constexpr int kRecordingGiveUpMs = 180000;
constexpr int kStoredGiveUpMs = 180000;
constexpr int kClearedGiveUpMs = 60000;

const QString kText = QStringLiteral("HEARD ONCE THE SOUND CAME");

// The event log's lines for the status bar's receive warning ("No audio" when the output is
// missing too), the reason in brackets.
const QRegularExpression kWarningLine(
    QStringLiteral(R"(Status bar: (No RX audio|No audio) \((.*)\))"));
const QString kClearedLine = QStringLiteral("Status bar: sound warning cleared");

} // namespace

class TestProgramBeforeSoundServer : public QObject {
    Q_OBJECT
private:
    std::unique_ptr<LoneStation> station_;
    std::unique_ptr<AirNoise> hiss_;
    // When the server answered, on the station's clock; 0 before.
    qint64 serverUpMs_ = 0;

private slots:
    void initTestCase();
    void cleanup();
    void cleanupTestCase();
    void statusBarWarnsWhileNoServerAnswers();
    void soundServerComesLater();
    void frameAfterTheServerCameIsStored();
    void warningGoesOnceTheStationHears();
};

void TestProgramBeforeSoundServer::initTestCase()
{
    QCoreApplication::setOrganizationName(QStringLiteral("MOVRA"));
    QCoreApplication::setApplicationName(QStringLiteral("movra-app"));
    MOVRA_REQUIRE_PEER(LoneStation::peersInstalled(),
                       QStringLiteral("Xvfb, xdotool, pacat, pulseaudio and pactl"));
    station_ = std::make_unique<LoneStation>();
    LoneStationSetup setup;
    setup.input = AirSoundServer::kInputA;
    setup.output = AirSoundServer::kAirA;
    setup.debugPurpose = true;
    QVERIFY2(station_->prepare(setup), qPrintable(station_->error()));
    // The address is "unix:" and the socket's path.
    QVERIFY2(!QFile::exists(station_->server().address().mid(5)),
             "something listens on the test's sound socket already");
    QVERIFY2(station_->start(), "the program ended or showed no window");
}

void TestProgramBeforeSoundServer::cleanup()
{
    if (QTest::currentTestFailed() && station_)
        qWarning("%s", qPrintable(station_->diagnosis()));
}

void TestProgramBeforeSoundServer::cleanupTestCase()
{
    if (station_)
        station_->close();
    if (hiss_)
        hiss_->stop();
}

void TestProgramBeforeSoundServer::statusBarWarnsWhileNoServerAnswers()
{
    const bool warned = waitFor(
        [this] { return kWarningLine.match(station_->eventLog()).hasMatch(); }, kWarningGiveUpMs);
    QVERIFY2(station_->server().defaultSink().isEmpty(), "a sound server answers already");
    QVERIFY2(warned, qPrintable(QStringLiteral("no sound warning in the status bar %1 s after "
                                               "the start without a sound server")
                                    .arg((station_->clock().elapsed() - station_->startedAtMs())
                                         / 1000.0)));
    const QRegularExpressionMatch line = kWarningLine.match(station_->eventLog());
    QVERIFY2(!line.captured(2).trimmed().isEmpty(), "the warning gives no reason");
    qInfo("warned at %.1f s after the start: %s",
          (station_->clock().elapsed() - station_->startedAtMs()) / 1000.0,
          qPrintable(line.captured(0)));
}

void TestProgramBeforeSoundServer::soundServerComesLater()
{
    const qint64 dueMs = station_->startedAtMs() + kServerAbsentMs;
    QTest::qWait(int(std::max<qint64>(0, dueMs - station_->clock().elapsed())));
    QVERIFY2(station_->program().running(), "the program ended without a sound server");
    AirSoundServer& server = station_->server();
    QVERIFY2(server.start(), qPrintable(server.log()));
    serverUpMs_ = station_->clock().elapsed();
    // The station hears airB through its input.
    hiss_ = std::make_unique<AirNoise>(server.address(), AirSoundServer::kAirB, kHissDbfs);
    QVERIFY(hiss_->start());
    qInfo("sound server up %.1f s after the program's start",
          (serverUpMs_ - station_->startedAtMs()) / 1000.0);
}

void TestProgramBeforeSoundServer::frameAfterTheServerCameIsStored()
{
    QVERIFY(serverUpMs_ > 0);
    const bool recording = waitFor(
        [this] { return station_->server().somebodyRecordsFrom(AirSoundServer::kInputA); },
        kRecordingGiveUpMs);
    qInfo("%s %.1f s after the server came",
          recording ? "the program records its input" : "the program still does not record",
          (station_->clock().elapsed() - serverUpMs_) / 1000.0);
    const double playedAfterS = (station_->clock().elapsed() - serverUpMs_) / 1000.0;
    QVERIFY(station_->playFrame(AirSoundServer::kAirB, kText, 0x6301));
    const bool stored = station_->waitUntilStored(kText, kStoredGiveUpMs);
    QVERIFY2(stored, qPrintable(QStringLiteral("the frame played %1 s after the server came "
                                               "was not stored (its input %2)")
                                    .arg(playedAfterS)
                                    .arg(recording ? QStringLiteral("recorded")
                                                   : QStringLiteral("never recorded"))));
    QCOMPARE(station_->receivedCopies(kText), 1);
}

void TestProgramBeforeSoundServer::warningGoesOnceTheStationHears()
{
    QVERIFY(serverUpMs_ > 0);
    // The warning came before the clearing and no warning came after it.
    const auto cleared = [this] {
        const QString log = station_->eventLog();
        const qsizetype clearedAt = log.lastIndexOf(kClearedLine);
        const qsizetype warnedAt = log.lastIndexOf(kWarningLine);
        return clearedAt >= 0 && warnedAt >= 0 && warnedAt < clearedAt;
    };
    QVERIFY2(waitFor(cleared, kClearedGiveUpMs), "the sound warning stayed or never came");
}

QTEST_GUILESS_MAIN(TestProgramBeforeSoundServer)
#include "test_program_before_sound_server.moc"
