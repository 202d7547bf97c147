// What the window writes into the session log for the controller's signals: which entries are
// tracked protocol commands, the session message of such an entry, and the QSO record of a
// completed contact. Plain functions; the window calls SessionLog with their results.
#pragma once

#include "log_entry.h"
#include "qso_info.h"
#include "session_records.h"

#include <QString>

namespace session_tracking {

/* The correspondent of an entry: its recipient when outgoing, else its sender; empty for a
 * broadcast ("*") or no correspondent, which the session log never tracks. */
QString trackedPeer(const movra::LogEntry &entry);

/* A command-class entry whose trimmed text starts with '?', 'R', 'B', 'W' or 'Q' (exactly: a
 * lower-case letter is not a command of the exchange). */
bool isTrackedCommand(const movra::LogEntry &entry);

/* "REQ", "ACK", "NAK" or "NONE" for a reply flag. */
QString dialogWord(int dlg);

/* The session message of a tracked entry; peerReport is the correspondent's stored report,
 * carried only when the text holds a '='. The time is in the display time zone. */
SessionMessage sessionMessageOf(const movra::LogEntry &entry, const SessionReport &peerReport);

/* What the controller knew of the session when it reached the report state (each value
 * used only when known and above 0). */
struct SessionValues
{
    bool known = false;
    int bandId = 0;
    double freqMhz = 0.0;
    int powerW = 0;
};

/* The status bar's rig controls, the fallback for what the session does not know. */
struct RigControlValues
{
    bool hasBandSelector = false;
    int bandId = 0;
    bool hasFrequencyEdit = false;
    qint64 frequencyHz = 0; // the edit's text read as hertz
    bool hasPowerBox = false;
    int powerW = 0;
};

/* The QSO record of a completed contact. */
QsoData qsoDataOf(const movra::QsoInfo &info, const SessionValues &session,
                  const RigControlValues &rig);

} // namespace session_tracking
