// The rig's own USB sound card on the test's sound server: a sink the station plays into
// ("rig") and a source it records ("rigin", over that sink's monitor, so what the test plays
// into the sink is what the rig hears). Switching the rig off removes both from the sound
// server and switching it on brings them back under the same names: here their modules are
// unloaded and loaded again. Also: where the station records while the card is away.
#pragma once

#include "support_air_sound_server.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace movra::test {

class LoneStation;

class RigSoundCard {
public:
    // The card's output and input as the sound server names them.
    static inline const QString kSink = QStringLiteral("rig");
    static inline const QString kSource = QStringLiteral("rigin");

    // The card on server, which must outlive it; off until switchOn().
    explicit RigSoundCard(AirSoundServer& server);

    // Loads the card's sink and source; false (with error()) when the server refused either.
    bool switchOn();
    // Unloads them, the source first; false (with error()) when the server refused.
    bool switchOff();
    bool isOn() const { return !modules_.isEmpty(); }
    QString error() const { return error_; }

private:
    bool load(const QString& arguments);

    AirSoundServer& server_;
    QList<int> modules_;
    QString error_;
};

// Starts station's sound server with the system's default input and output other devices than
// the card (inA and speaker: where a program that falls back by mistake would go), card on or
// off, then the station's program in the debug purpose with the card's input and output chosen
// by name, until its window shows; empty when all went well, else what failed.
QString startStationOnRigCard(LoneStation& station, RigSoundCard& card, bool cardOn);

// What the station's program recorded from while the card was away, looked at about every
// second: a stream of it on any source is one the sound server gave it in the card's place.
struct AwayCapture {
    // Each look that found it recording, as "at 12.3 s: inA".
    QStringList sightings;
    // Whether it was found so after its receive warning naming the card had been in the event
    // log for a whole look already (it had noticed the loss and still listened elsewhere).
    bool afterTheWarning = false;
    // Whether it was found so at the last look.
    bool atTheEnd = false;
    // How many looks the sound server answered.
    int looks = 0;
};

// Looks where station's program records, about every second, until untilMs on the station's
// clock, and after that for as long as it records nowhere and its receive warning naming the
// card's source has not shown, up to warningGiveUpMs after untilMs.
AwayCapture watchCaptureWhileCardAway(LoneStation& station, qint64 untilMs, int warningGiveUpMs);

// Plays a frame from the correspondent with text into the card's sink, once the station's
// program records the card's source (or that wait gave up), and waits until the station has
// stored it; empty when it stored it once and its program records from the card's source
// alone, else what went wrong, told from sinceMs on the station's clock, the moment that
// since names.
QString frameThroughCardStored(LoneStation& station, const QString& text, quint64 messageId,
                               qint64 sinceMs, const QString& since);

} // namespace movra::test
