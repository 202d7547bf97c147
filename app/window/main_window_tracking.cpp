// The session log kept from the controller's signals: tracked protocol commands and message ids,
// session starts and statuses, completed contacts and session events. Every change is saved in
// the background, so a burst of frames costs one write and the GUI never waits on the disk.
#include "main_window.h"

#include "air_log.h"
#include "app_controller.h"
#include "display_time_zone.h"
#include "frequency_text.h"
#include "menu_combo_box.h"
#include "session_log.h"
#include "session_tracking.h"
#include "status_tab.h"

#include <QLineEdit>
#include <QSpinBox>

using namespace movra;

namespace {

// Turns a message id into lowercase hex text, two digits per byte, so the session log keeps it as
// a string.
QString idHex(const MessageId &id)
{
    return QString::fromLatin1(
        QByteArray(reinterpret_cast<const char *>(id.data()), int(id.size())).toHex());
}

} // namespace

// This is the third handler of logEntryReady: connectMessageFlow connects onLogEntryReady and
// connectCorrespondents connects onLogEntryRememberPhy before it, and direct connections run in
// the order they were made.
void MainWindow::onLogEntryTrack(const LogEntry &entry)
{
    const QString peer = session_tracking::trackedPeer(entry);
    // An entry without a tracked peer leaves the session log and its save alone.
    if (peer.isEmpty())
        return;
    // A tracked command is stored with the peer's current report fields; any other entry adds only
    // its message id, and only when it carries one.
    if (session_tracking::isTrackedCommand(entry)) {
        const SessionReport report = controller->peerSessions().peerReportFields(peer);
        sessionLog->addMessage(peer, session_tracking::sessionMessageOf(entry, report));
    } else if (entry.has_message_id) {
        sessionLog->addMessageId(peer, idHex(entry.message_id));
    } else {
        // Neither case changed the log, so no save is scheduled.
        return;
    }
    sessionLog->saveSoon();
}

void MainWindow::onPairStatusChanged(const QString &call, PairStatus status)
{
    airLog->setPairStatus(call, int(status));
    // Establishing and Report leave the status "active"; End and None mark the session
    // "incomplete".
    QString sessionStatus = QStringLiteral("active");
    switch (status) {
    case PairStatus::Establishing:
        // A session starts only for a real callsign (not empty, not the "*" wildcard) with no
        // active session yet, so a repeated Establishing opens no duplicate.
        if (!call.isEmpty() && call != QLatin1String("*") && sessionLog->findActiveSession(call) < 0)
            sessionLog->startSession(call);
        break;
    case PairStatus::Report:
        airLog->setCorrespondentNew(call, false);
        refreshCorrespondents();
        break;
    case PairStatus::End:
    case PairStatus::None:
        sessionStatus = QStringLiteral("incomplete");
        break;
    }
    sessionLog->setStatus(call, sessionStatus);
    sessionLog->saveSoon();
    // The session view is refreshed only when the change concerns the correspondent on show.
    if (call == currentTarget())
        refreshSessionState();
    statusTab->appendEvent(sessionLabelFor(call));
}

void MainWindow::onQsoCompleted(const QsoInfo &info)
{
    // peerSessionInfo fills band, frequency and power through the pointers, with null for the
    // outputs not needed here; its result tells whether those values are known.
    session_tracking::SessionValues session;
    session.known = controller->peerSessionInfo(info.callsign, &session.bandId, &session.freqMhz,
                                                nullptr, &session.powerW, nullptr, nullptr);
    // An absent control gives a false has-flag and 0 rather than a dereference of a null widget.
    session_tracking::RigControlValues rig;
    rig.hasBandSelector = bandCombo != nullptr;
    rig.bandId = bandCombo ? bandCombo->currentData().toInt() : 0;
    rig.hasFrequencyEdit = freqEdit != nullptr;
    rig.frequencyHz = freqEdit ? parseFrequencyHz(freqEdit->text()) : 0;
    rig.hasPowerBox = powerSpin != nullptr;
    rig.powerW = powerSpin ? powerSpin->value() : 0;
    sessionLog->setQsoData(info.callsign, session_tracking::qsoDataOf(info, session, rig));
    sessionLog->setStatus(info.callsign, QStringLiteral("completed"));
    sessionLog->saveSoon();
    if (info.callsign == currentTarget())
        refreshSessionState();
}

void MainWindow::onSessionEvent(const QString &call, const QString &kind, const QString &detail)
{
    HistoryEntry entry;
    entry.call = call;
    entry.time = nowInDisplayZone();
    entry.kind = kind;
    entry.detail = detail;
    sessionLog->addHistoryEntry(entry);
    sessionLog->saveSoon();
}
