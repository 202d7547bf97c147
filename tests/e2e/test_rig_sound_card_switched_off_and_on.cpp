// The rig's own sound card switched off and on under the running station program: the built
// program on a private display and a PulseAudio server of the test's own, its input and output
// chosen by name as the card's ("rigin" and "rig"), the system's default input and output
// other devices. Started with the card there, the station stores a frame played into the card.
// The card then goes for 15 s: the status bar warns that the station hears nothing and names
// the card (the debug purpose's event log notes each change of the warning), and the station
// listens on no other input meanwhile; once the card is back, a frame played into it is stored
// and the warning goes. With the card off again, a message typed and sent goes nowhere: it
// plays on no other card and is not stored as sent, the warning names the missing output, and
// the text stays in the message line, so that Return alone sends it once the card is back.
#include "support_air_listener.h"
#include "support_lone_station.h"
#include "support_program_window.h"
#include "support_rig_sound_card.h"
#include "support_sound_warnings.h"

#include <QtTest>

#include <algorithm>
#include <memory>
#include <vector>

using namespace movra;
using namespace movra::test;

namespace {

// How long the card stays away before it comes back.
constexpr qint64 kCardAwayMs = 15000;
// The tone that opens and closes each transmission in VOX mode.
constexpr double kVoxToneHz = 600.0;
// How long, once the send has been answered, the test goes on listening for the message.
constexpr int kAfterAttemptMs = 15000;
// Give-ups: a loaded two-core machine runs the program under the sanitizers.
constexpr int kWarningGiveUpMs = 180000;
constexpr int kClearedGiveUpMs = 120000;
constexpr int kSendGiveUpMs = 300000;
constexpr int kHeardGiveUpMs = 120000;

const QString kFirstText = QStringLiteral("HEARD ON THE RIG CARD");
const QString kAfterReturnText = QStringLiteral("HEARD AFTER THE RIG CAME BACK");
const QString kMessageText = QStringLiteral("WAITING FOR MY RIG");

} // namespace

class TestRigSoundCardSwitchedOffAndOn : public QObject {
    Q_OBJECT
private:
    std::unique_ptr<LoneStation> station_;
    std::unique_ptr<RigSoundCard> card_;
    // The monitors of every other output, listened to while the message is tried.
    std::vector<std::unique_ptr<AirListener>> elsewhere_;
    std::unique_ptr<AirListener> onTheCard_;
    // How many changes of the sound warning the event log held when the card last went.
    qsizetype warningsBeforeOff_ = 0;
    // When the card came back the first time, and when the message was tried.
    qint64 cardBackMs_ = 0;
    qint64 attemptMs_ = 0;
    bool messageKeptBack_ = false;

    QList<SoundWarningEvent> warningsSinceOff() const;
    bool startListeningElsewhere();
    // Whether anything loud played on another output since the message was tried.
    bool heardElsewhere() const;
    QString elsewhereSummary() const;
    void stopListeners();

private slots:
    void initTestCase();
    void cleanup();
    void cleanupTestCase();
    void frameWhileTheCardIsOnIsStored();
    void cardSwitchedOffAndOnAgain();
    void frameAfterTheCardCameBackIsStored();
    void warningGoesOnceTheCardIsBack();
    void messageWhileTheCardIsOffGoesNowhere();
    void messageLeftInTheLineGoesOutOnceTheCardIsBack();
};

void TestRigSoundCardSwitchedOffAndOn::initTestCase()
{
    QCoreApplication::setOrganizationName(QStringLiteral("MOVRA"));
    QCoreApplication::setApplicationName(QStringLiteral("movra-app"));
    MOVRA_REQUIRE_PEER(LoneStation::peersInstalled(),
                       QStringLiteral("Xvfb, xdotool, pacat, pulseaudio and pactl"));
    station_ = std::make_unique<LoneStation>();
    card_ = std::make_unique<RigSoundCard>(station_->server());
    const QString failure = startStationOnRigCard(*station_, *card_, true);
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
}

void TestRigSoundCardSwitchedOffAndOn::cleanup()
{
    if (!QTest::currentTestFailed() || !station_)
        return;
    qWarning("%s\n%s", qPrintable(station_->diagnosis()), qPrintable(elsewhereSummary()));
}

void TestRigSoundCardSwitchedOffAndOn::cleanupTestCase()
{
    stopListeners();
    if (station_)
        station_->close();
}

QList<SoundWarningEvent> TestRigSoundCardSwitchedOffAndOn::warningsSinceOff() const
{
    return soundWarningEvents(station_->eventLog()).mid(warningsBeforeOff_);
}

bool TestRigSoundCardSwitchedOffAndOn::startListeningElsewhere()
{
    AirSoundServer& server = station_->server();
    for (const QString& sink : server.sinkNames()) {
        if (sink == RigSoundCard::kSink)
            continue;
        elsewhere_.push_back(std::make_unique<AirListener>(
            server.address(), sink, QList<double>{kVoxToneHz}, station_->clock()));
        if (!elsewhere_.back()->start())
            return false;
    }
    return elsewhere_.size() >= 3;
}

bool TestRigSoundCardSwitchedOffAndOn::heardElsewhere() const
{
    for (const auto& listener : elsewhere_) {
        const QList<HeardSpan> loud = listener->loudSpans();
        if (!loud.isEmpty() && loud.last().toMs >= attemptMs_)
            return true;
    }
    return false;
}

QString TestRigSoundCardSwitchedOffAndOn::elsewhereSummary() const
{
    QStringList parts;
    for (const auto& listener : elsewhere_)
        parts << listener->summary();
    if (onTheCard_)
        parts << onTheCard_->summary();
    return parts.join(QLatin1Char('\n'));
}

void TestRigSoundCardSwitchedOffAndOn::stopListeners()
{
    for (const auto& listener : elsewhere_)
        listener->stop();
    if (onTheCard_)
        onTheCard_->stop();
}

void TestRigSoundCardSwitchedOffAndOn::frameWhileTheCardIsOnIsStored()
{
    const QString failure = frameThroughCardStored(*station_, kFirstText, 0x6321,
                                                   station_->startedAtMs(),
                                                   QStringLiteral("the program's start"));
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
}

void TestRigSoundCardSwitchedOffAndOn::cardSwitchedOffAndOnAgain()
{
    QVERIFY(station_->receivedCopies(kFirstText) > 0);
    warningsBeforeOff_ = soundWarningEvents(station_->eventLog()).size();
    QVERIFY2(card_->switchOff(), qPrintable(card_->error()));
    const qint64 offMs = station_->clock().elapsed();
    const AwayCapture away =
        watchCaptureWhileCardAway(*station_, offMs + kCardAwayMs, kWarningGiveUpMs);
    const QList<SoundWarningEvent> warnings = warningsSinceOff();
    QStringList faults;
    if (warnings.isEmpty() || !warnings.last().namesMissingInput(RigSoundCard::kSource))
        faults << QStringLiteral("the status bar did not warn of the missing %1 while it was away")
                      .arg(RigSoundCard::kSource);
    if (away.looks == 0)
        faults << QStringLiteral("the sound server never told where the program records");
    if (away.afterTheWarning || away.atTheEnd)
        faults << QStringLiteral("the program recorded from another source while the card was "
                                 "away (%1)")
                      .arg(away.sightings.join(QStringLiteral("; ")));
    QVERIFY2(card_->switchOn(), qPrintable(card_->error()));
    cardBackMs_ = station_->clock().elapsed();
    qInfo("card away from %.1f s to %.1f s; the program recorded elsewhere: %s; warnings:\n%s",
          offMs / 1000.0, cardBackMs_ / 1000.0,
          away.sightings.isEmpty() ? "never" : qPrintable(away.sightings.join(QStringLiteral("; "))),
          qPrintable(soundWarningsText(warnings)));
    QCOMPARE(station_->server().defaultSource(), AirSoundServer::kInputA);
    QVERIFY2(station_->program().running(), "the program ended while the card was away");
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
}

void TestRigSoundCardSwitchedOffAndOn::frameAfterTheCardCameBackIsStored()
{
    QVERIFY(cardBackMs_ > 0);
    const QString failure = frameThroughCardStored(*station_, kAfterReturnText, 0x6322,
                                                   cardBackMs_,
                                                   QStringLiteral("the card came back"));
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
}

void TestRigSoundCardSwitchedOffAndOn::warningGoesOnceTheCardIsBack()
{
    QVERIFY(cardBackMs_ > 0);
    const bool cleared = waitFor([this] { return warnedThenCleared(warningsSinceOff()); },
                                 kClearedGiveUpMs);
    QVERIFY2(cleared, qPrintable(QStringLiteral("the sound warning stayed or never came; its "
                                                "changes since the card went:\n%1")
                                     .arg(soundWarningsText(warningsSinceOff()))));
}

void TestRigSoundCardSwitchedOffAndOn::messageWhileTheCardIsOffGoesNowhere()
{
    QVERIFY(card_->isOn());
    QVERIFY2(startListeningElsewhere(), "the other outputs' monitors could not be recorded");
    warningsBeforeOff_ = soundWarningEvents(station_->eventLog()).size();
    QVERIFY2(card_->switchOff(), qPrintable(card_->error()));
    attemptMs_ = station_->clock().elapsed();
    VirtualDisplay& display = station_->display();
    QVERIFY2(typeIntoProgramWindow(display, kMessageText), "the window takes no keyboard focus");
    const auto outputWarned = [this] {
        const QList<SoundWarningEvent> warnings = warningsSinceOff();
        return std::any_of(warnings.cbegin(), warnings.cend(), [](const SoundWarningEvent& w) {
            return w.namesMissingOutput(RigSoundCard::kSink);
        });
    };
    const auto gone = [this] { return station_->sentCopies(kMessageText) > 0 || heardElsewhere(); };
    int presses = 0;
    const bool answered = pressReturnUntil(
        display, [&] { return gone() || outputWarned(); }, kSendGiveUpMs, &presses);
    // Whatever the station does with the message, it has had the time to do it.
    waitFor(gone, kAfterAttemptMs);
    const int sent = station_->sentCopies(kMessageText);
    messageKeptBack_ = sent == 0 && !heardElsewhere();
    QStringList faults;
    if (!answered)
        faults << QStringLiteral("%1 presses of Return brought neither the message out nor a "
                                 "warning of the missing output")
                      .arg(presses);
    if (sent > 0)
        faults << QStringLiteral("the message was stored as sent %1 times").arg(sent);
    if (heardElsewhere())
        faults << QStringLiteral("something played on another output:\n") + elsewhereSummary();
    if (!outputWarned())
        faults << QStringLiteral("the status bar did not warn of the missing %1; its changes:\n%2")
                      .arg(RigSoundCard::kSink, soundWarningsText(warningsSinceOff()));
    qInfo("message tried at %.1f s with %d presses of Return; warnings:\n%s",
          attemptMs_ / 1000.0, presses, qPrintable(soundWarningsText(warningsSinceOff())));
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
}

void TestRigSoundCardSwitchedOffAndOn::messageLeftInTheLineGoesOutOnceTheCardIsBack()
{
    QVERIFY2(messageKeptBack_, "the message went out while the card was off");
    QVERIFY2(card_->switchOn(), qPrintable(card_->error()));
    const qint64 backMs = station_->clock().elapsed();
    AirSoundServer& server = station_->server();
    onTheCard_ = std::make_unique<AirListener>(server.address(), RigSoundCard::kSink,
                                               QList<double>{kVoxToneHz}, station_->clock());
    QVERIFY(onTheCard_->start());
    // Return alone, nothing typed: only a text left in the message line can go out.
    int presses = 0;
    const bool sent = pressReturnUntil(
        station_->display(), [this] { return station_->sentCopies(kMessageText) > 0; },
        kSendGiveUpMs, &presses);
    QVERIFY2(sent, qPrintable(QStringLiteral("%1 presses of Return after the card came back "
                                             "sent nothing: the message line was empty")
                                  .arg(presses)));
    QVERIFY2(waitFor([&] { return !onTheCard_->spansSince(kVoxToneHz, backMs).isEmpty(); },
                     kHeardGiveUpMs),
             "the message did not play on the rig's card");
    QCOMPARE(station_->sentCopies(kMessageText), 1);
    QVERIFY2(!heardElsewhere(), "the message played on another output too");
}

QTEST_GUILESS_MAIN(TestRigSoundCardSwitchedOffAndOn)
#include "test_rig_sound_card_switched_off_and_on.moc"
