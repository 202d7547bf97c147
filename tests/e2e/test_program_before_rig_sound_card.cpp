// The station program started while the rig's own sound card is missing (the rig not switched
// on yet): the built program on a private display and a PulseAudio server of the test's own,
// its input and output chosen by name as the card's ("rigin" and "rig"), the system's default
// input and output other devices. From the first moment the status bar warns that the station
// hears nothing and names the card (the debug purpose's event log notes each change of the
// warning), and the station listens on no other input meanwhile. The card comes 20 s after the
// start; a frame played into it is then stored, and the warning goes.
#include "support_lone_station.h"
#include "support_program_window.h"
#include "support_rig_sound_card.h"
#include "support_sound_warnings.h"

#include <QtTest>

#include <algorithm>
#include <memory>

using namespace movra;
using namespace movra::test;

namespace {

// How long after the program's start the card comes.
constexpr qint64 kCardAbsentMs = 20000;
// Give-ups: a loaded two-core machine runs the program under the sanitizers.
constexpr int kWarningGiveUpMs = 180000;
constexpr int kClearedGiveUpMs = 120000;

const QString kText = QStringLiteral("HEARD ONCE THE RIG WAS ON");

} // namespace

class TestProgramBeforeRigSoundCard : public QObject {
    Q_OBJECT
private:
    std::unique_ptr<LoneStation> station_;
    std::unique_ptr<RigSoundCard> card_;
    // When the card came, on the station's clock; 0 before.
    qint64 cardCameMs_ = 0;

    QList<SoundWarningEvent> warnings() const;

private slots:
    void initTestCase();
    void cleanup();
    void cleanupTestCase();
    void warnsFromTheStartAndListensNowhereElse();
    void frameAfterTheCardCameIsStored();
    void warningGoesOnceTheCardIsThere();
};

void TestProgramBeforeRigSoundCard::initTestCase()
{
    QCoreApplication::setOrganizationName(QStringLiteral("MOVRA"));
    QCoreApplication::setApplicationName(QStringLiteral("movra-app"));
    MOVRA_REQUIRE_PEER(LoneStation::peersInstalled(),
                       QStringLiteral("Xvfb, xdotool, pacat, pulseaudio and pactl"));
    station_ = std::make_unique<LoneStation>();
    card_ = std::make_unique<RigSoundCard>(station_->server());
    const QString failure = startStationOnRigCard(*station_, *card_, false);
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
}

void TestProgramBeforeRigSoundCard::cleanup()
{
    if (QTest::currentTestFailed() && station_)
        qWarning("%s", qPrintable(station_->diagnosis()));
}

void TestProgramBeforeRigSoundCard::cleanupTestCase()
{
    if (station_)
        station_->close();
}

QList<SoundWarningEvent> TestProgramBeforeRigSoundCard::warnings() const
{
    return soundWarningEvents(station_->eventLog());
}

void TestProgramBeforeRigSoundCard::warnsFromTheStartAndListensNowhereElse()
{
    const AwayCapture away = watchCaptureWhileCardAway(
        *station_, station_->startedAtMs() + kCardAbsentMs, kWarningGiveUpMs);
    const QList<SoundWarningEvent> shown = warnings();
    const bool warnedThroughout = !shown.isEmpty()
        && std::all_of(shown.cbegin(), shown.cend(), [](const SoundWarningEvent& event) {
               return event.namesMissingInput(RigSoundCard::kSource);
           });
    QStringList faults;
    if (!warnedThroughout)
        faults << QStringLiteral("the status bar did not warn of the missing %1 from the start "
                                 "until the card came")
                      .arg(RigSoundCard::kSource);
    if (away.looks == 0)
        faults << QStringLiteral("the sound server never told where the program records");
    // Nothing moved a stream of the program anywhere: one on any source is its own choice.
    if (!away.sightings.isEmpty())
        faults << QStringLiteral("the program recorded from another source while the card was "
                                 "missing (%1)")
                      .arg(away.sightings.join(QStringLiteral("; ")));
    QVERIFY2(station_->program().running(), "the program ended without its card");
    QVERIFY2(card_->switchOn(), qPrintable(card_->error()));
    cardCameMs_ = station_->clock().elapsed();
    qInfo("card came %.1f s after the start; the program recorded elsewhere: %s; warnings:\n%s",
          (cardCameMs_ - station_->startedAtMs()) / 1000.0,
          away.sightings.isEmpty() ? "never" : qPrintable(away.sightings.join(QStringLiteral("; "))),
          qPrintable(soundWarningsText(shown)));
    QCOMPARE(station_->server().defaultSource(), AirSoundServer::kInputA);
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
}

void TestProgramBeforeRigSoundCard::frameAfterTheCardCameIsStored()
{
    QVERIFY(cardCameMs_ > 0);
    const QString failure = frameThroughCardStored(*station_, kText, 0x6331, cardCameMs_,
                                                   QStringLiteral("the card came"));
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
}

void TestProgramBeforeRigSoundCard::warningGoesOnceTheCardIsThere()
{
    QVERIFY(cardCameMs_ > 0);
    QVERIFY2(waitFor([this] { return warnedThenCleared(warnings()); }, kClearedGiveUpMs),
             qPrintable(QStringLiteral("the sound warning stayed or never came; its changes:\n%1")
                            .arg(soundWarningsText(warnings()))));
}

QTEST_GUILESS_MAIN(TestProgramBeforeRigSoundCard)
#include "test_program_before_rig_sound_card.moc"
