// The controller's record of one correspondent (PeerState), one unanswered request frame
// (PendingRequest), and the plain helpers of reports, coordinates and distance.
#pragma once

#include "log_entry.h"
#include "pair_status.h"
#include "signal_figures.h"

#include <QMap>
#include <QString>
#include <QtGlobal>

namespace movra {

// An 8-byte frame id with a validity flag.
struct FrameIdRef {
    MessageId id{};
    bool valid = false;
    bool matches(const MessageId& other) const { return valid && id == other; }
};

// One correspondent's session, report and automation state; copied whole on reset.
struct PeerState {
    PairStatus status = PairStatus::None;
    bool initiator = false;       // this station started the pairing
    bool reportSent = false;
    bool reportReceived = false;
    bool endAcknowledged = false; // the correspondent acknowledged our end
    bool endReceived = false;     // the correspondent's end arrived
    bool endConfirmed = false;    // this station answered the correspondent's end
    MessageId peerEndId{};
    bool peerEndIdValid = false;
    bool completed = false;
    qint64 startMs = 0;           // elapsed-clock ms of the first entry into the report state
    qint64 deadlineMs = 0;        // the session may be dropped after this
    qint64 endMs = 0;
    qint64 startEpoch = 0;
    qint64 endEpoch = 0;
    int rigBandId = 0;            // our rig when the report state was first reached
    double rigFreqMhz = 0.0;
    QString rigMode;
    int rigPowerW = 0;
    bool txModeSet = false;       // a transmit mode chosen for this correspondent
    quint8 txSpeed = 1;
    quint8 txBand = 1;
    quint8 txFec = 5;
    // Flags of the automatic machines (auto-responder and auto-QSO).
    bool autoReportSent = false;
    bool autoAnswer = false;
    bool autoAwaiting = false;
    bool autoModeProposed = false;
    bool peerModeRequested = false;
    bool autoMessageSent = false;
    bool autoEndSent = false;
    bool autoAwaitModeAck = false;
    bool autoAwaitReport = false;
    qint64 autoDeadlineMs = 0;    // the responder session times out after this; 0 none
    bool modeSaved = false;       // a mode change waits to be reverted
    quint8 savedSpeed = 1;
    quint8 savedBand = 1;
    quint8 savedFec = 5;
    FrameIdRef endId;             // our last end frame to this correspondent
    FrameIdRef modeChangeId;      // our last mode-change frame
    FrameIdRef queryId;           // our last query frame
    QMap<QString, QString> reportFields; // fields the correspondent sent, keys upper-case
    double reportedSnr = kSnrUnknown;    // what the correspondent reported about us
    double snrDb = kSnrUnknown;          // the correspondent's last frame as heard here
    double ser = kSerUnknown;            // its symbol-error ratio; -1 when not measured
};

// One unanswered request frame of a correspondent.
struct PendingRequest {
    bool pending = true;
    bool isText = false; // a text frame (class 0)
    char letter = 0;     // '?', 'V', 'B', 'W' or 'Q' of a command-shaped command frame, else 0
    MessageId id{};
    QString text;        // trimmed
};

// Adds the "KEY=value" parts of a report or answer text to fields (a leading "R" or "?" word
// dropped, keys upper-cased, later values win); a readable SNR goes to snr.
void parseReportFields(const QString& text, QMap<QString, QString>* fields, double* snr);

// One coordinate word: a number with an optional trailing N, S, E or W (any case); S and W
// negate it. 0 for an empty or unreadable word.
double parseCoordValue(const QString& word);

// "lat lon" in two space-separated words; false when there are fewer than two.
bool parseCoordPair(const QString& text, double* lat, double* lon);

// Great-circle distance in km between two points in degrees (mean earth radius 6371 km).
double greatCircleDistanceKm(double lat1, double lon1, double lat2, double lon2);

} // namespace movra
