// The rig's sound card switched off and on, and the station's capture watched meanwhile.
#include "support_rig_sound_card.h"

#include "support_lone_station.h"
#include "support_program_window.h"
#include "support_sound_warnings.h"

#include <QTest>

namespace movra::test {

namespace {

// How often the watch looks where the program records, in ms.
constexpr int kLookEveryMs = 1000;
// Give-ups: a loaded two-core machine runs the program under the sanitizers.
constexpr int kRecordingGiveUpMs = 180000;
constexpr int kStoredGiveUpMs = 180000;

// Whether the event log's latest sound warning is the receive warning naming the card.
bool warnsOfTheCard(const LoneStation& station)
{
    const QList<SoundWarningEvent> events = soundWarningEvents(station.eventLog());
    // Only the last sound warning counts, so an older warning about the card followed by a later,
    // different warning does not count.
    return !events.isEmpty() && events.last().namesMissingInput(RigSoundCard::kSource);
}

} // namespace

RigSoundCard::RigSoundCard(AirSoundServer& server)
    : server_(server)
{
}

bool RigSoundCard::switchOn()
{
    // The sink is loaded before the source, which listens to the sink's monitor; when the first
    // load fails the second is not tried.
    return load(QStringLiteral("module-null-sink sink_name=%1 rate=48000 channels=2").arg(kSink))
        && load(QStringLiteral("module-remap-source source_name=%1 master=%2.monitor")
                    .arg(kSource, kSink));
}

bool RigSoundCard::load(const QString& arguments)
{
    QString answer;
    // load-module answers with the new module's index; an answer that is not a number counts as a
    // refusal, and its text goes into error_.
    const bool answered = server_.pactl(
        QStringList{QStringLiteral("load-module")} + arguments.split(QLatin1Char(' ')), &answer);
    bool isIndex = false;
    const int module = answer.toInt(&isIndex);
    if (!answered || !isIndex) {
        error_ = QStringLiteral("the sound server refused %1: %2").arg(arguments, answer);
        return false;
    }
    // Indexes are kept in load order so switchOff() can unload them in reverse.
    modules_ << module;
    return true;
}

bool RigSoundCard::switchOff()
{
    // Last loaded first: the source goes before the sink it listens to.
    while (!modules_.isEmpty()) {
        const int module = modules_.takeLast();
        // The module is taken off the list before its unload, so a refused one is not tried again,
        // while those loaded before it stay listed.
        if (!server_.pactl({QStringLiteral("unload-module"), QString::number(module)})) {
            error_ = QStringLiteral("the sound server did not unload module %1").arg(module);
            return false;
        }
    }
    return true;
}

AwayCapture watchCaptureWhileCardAway(LoneStation& station, qint64 untilMs, int warningGiveUpMs)
{
    AwayCapture seen;
    bool warnedAtTheLastLook = false;
    // The watch can run past untilMs while neither a warning nor a recording has been seen, but
    // not past untilMs plus warningGiveUpMs.
    const qint64 giveUpMs = untilMs + warningGiveUpMs;
    for (;;) {
        const qint64 nowMs = station.clock().elapsed();
        QStringList sources;
        // A look the server does not answer changes nothing: looks, atTheEnd and sightings stay as
        // they were.
        if (station.server().sourcesRecordedBy(station.program().pid(), &sources)) {
            ++seen.looks;
            seen.atTheEnd = !sources.isEmpty();
            if (!sources.isEmpty()) {
                seen.sightings << QStringLiteral("at %1 s: %2")
                                      .arg(nowMs / 1000.0, 0, 'f', 1)
                                      .arg(sources.join(QStringLiteral(", ")));
                // warnedAtTheLastLook comes from the look before, so a sighting counts as after
                // the warning only when the warning was already in the log one look earlier.
                seen.afterTheWarning = seen.afterTheWarning || warnedAtTheLastLook;
            }
        }
        // Read after the sources, so it applies only from the next look on.
        warnedAtTheLastLook = warnsOfTheCard(station);
        // Recording elsewhere at the end is a fault already, whatever comes after.
        const bool settled = warnedAtTheLastLook || seen.atTheEnd || nowMs >= giveUpMs;
        // E.g. untilMs 30000 with the warning seen at 25 s ends at the first look at or after 30
        // s; with no warning and no recording the looks go on until giveUpMs.
        const bool due = nowMs >= untilMs && settled;
        // An ended program stops the watch at once, whatever the time.
        if (due || !station.program().running())
            return seen;
        // Events are handled during the wait, so a look comes about every second plus the time the
        // look itself takes.
        QTest::qWait(kLookEveryMs);
    }
}

QString startStationOnRigCard(LoneStation& station, RigSoundCard& card, bool cardOn)
{
    AirSoundServer& server = station.server();
    // Each step returns its failure as text at once, so the later steps run only on a started
    // server.
    if (!server.start())
        return QStringLiteral("the sound server did not start: ") + server.log();
    if (cardOn && !card.switchOn())
        return card.error();
    // With the card off its sink must be absent, or the program would not be started without the
    // card.
    if (!cardOn && server.sinkNames().contains(RigSoundCard::kSink))
        return QStringLiteral("the card is there before it was switched on");
    // inA is set as the default source and both defaults are read back, so a program that fell
    // back to the system's devices would land on inA or speaker, where the watch sees it.
    if (!server.pactl({QStringLiteral("set-default-source"), AirSoundServer::kInputA})
        || server.defaultSource() != AirSoundServer::kInputA
        || server.defaultSink() != AirSoundServer::kSpeaker)
        return QStringLiteral("the system's defaults are not inA and speaker: ") + server.describe();
    LoneStationSetup setup;
    setup.input = RigSoundCard::kSource;
    setup.output = RigSoundCard::kSink;
    // The debug purpose makes the program keep the event log that warnsOfTheCard reads.
    setup.debugPurpose = true;
    if (!station.prepare(setup))
        return station.error();
    if (!station.start())
        return QStringLiteral("the program ended or showed no window");
    return QString();
}

QString frameThroughCardStored(LoneStation& station, const QString& text, quint64 messageId,
                               qint64 sinceMs, const QString& since)
{
    const auto secondsSince = [&] { return (station.clock().elapsed() - sinceMs) / 1000.0; };
    // The result of this wait does not stop the test: the frame is played even after it gave up,
    // and the result only goes into the failure message.
    const bool recording = waitFor(
        [&station] { return station.server().somebodyRecordsFrom(RigSoundCard::kSource); },
        kRecordingGiveUpMs);
    // Seconds from sinceMs to the moment of playing, e.g. sinceMs 40000 with the clock at 52300
    // gives 12.3.
    const double playedAfterS = secondsSince();
    if (!station.playFrame(RigSoundCard::kSink, text, messageId))
        return QStringLiteral("\"%1\" could not be played into %2").arg(text, RigSoundCard::kSink);
    const bool stored = station.waitUntilStored(text, kStoredGiveUpMs);
    qInfo("\"%s\" played %.1f s after %s, %s by %.1f s", qPrintable(text), playedAfterS,
          qPrintable(since), stored ? "stored" : "not stored", secondsSince());
    if (!stored)
        return QStringLiteral("\"%1\", played %2 s after %3, was not stored (the card's input %4)")
            .arg(text)
            .arg(playedAfterS, 0, 'f', 1)
            .arg(since,
                 recording ? QStringLiteral("recorded") : QStringLiteral("never recorded"));
    const int copies = station.receivedCopies(text);
    // More than one stored copy means the same frame was stored again.
    if (copies != 1)
        return QStringLiteral("\"%1\" was stored %2 times").arg(text).arg(copies);
    // Its stream is told apart by its process: seen on the card here, it would be seen anywhere.
    QStringList sources;
    // Checked after the frame was stored, so the program must still record from the card's source
    // and from no other.
    if (!station.server().sourcesRecordedBy(station.program().pid(), &sources))
        return QStringLiteral("the sound server did not tell where the program records");
    if (sources != QStringList{RigSoundCard::kSource})
        return QStringLiteral("the program records from [%1], not from %2 alone")
            .arg(sources.join(QStringLiteral(", ")), RigSoundCard::kSource);
    return QString();
}

} // namespace movra::test
