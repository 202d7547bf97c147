/* Session bookkeeping per correspondent. Searches run from the newest session down, so the
 * newest match wins. Callsigns are compared exactly; "*" (the general call) has no sessions. */
#include "session_log.h"

#include "session_history_text.h"

#include <utility>

namespace {

// The one status word that marks an open session; findActiveSession and setStatus compare against
// it exactly.
const QString kActive = QStringLiteral("active");

} // namespace

// Delegates with the settings clock and a null saver, the header's default.
SessionLog::SessionLog(const QString &path)
    : SessionLog(path, settingsDisplayClock())
{
}

// m_lists gets the saver and fileContent, the static function that turns both lists into the
// file's JSON object.
SessionLog::SessionLog(const QString &path, DisplayClock clock, BackgroundSaver *saver)
    : m_path(path)
    , m_clock(std::move(clock))
    , m_lists(saver, &SessionLog::fileContent)
{
}

// An empty call and "*" are refused; every other string, in any case, counts as a callsign.
bool SessionLog::isLoggableCall(const QString &call)
{
    return !call.isEmpty() && call != QLatin1String("*");
}

void SessionLog::addHistoryEntry(const HistoryEntry &entry)
{
    m_lists.change()->history.append(entry);
}

QString SessionLog::historyText(const QString &call) const
{
    return historyListing(history(), call, m_clock.zone());
}

// Does nothing while the call has an active session, so this method never opens a second one;
// started takes the clock's current time.
void SessionLog::startSession(const QString &call)
{
    if (!isLoggableCall(call) || findActiveSession(call) >= 0)
        return;
    Session session;
    session.call = call;
    session.started = m_clock.nowInZone();
    session.status = kActive;
    m_lists.change()->sessions.append(session);
}

// Opens a session on demand; the second lookup fetches the index after startSession and returns if
// none was made.
void SessionLog::addMessage(const QString &call, const SessionMessage &message)
{
    if (!isLoggableCall(call))
        return;
    if (findActiveSession(call) < 0)
        startSession(call);
    const int index = findActiveSession(call);
    if (index < 0)
        return;
    auto change = m_lists.change();
    Session &session = change->sessions[index];
    // A session loaded without a valid start takes the message time, else the clock's current
    // time.
    if (!session.started.isValid())
        session.started = message.time.isValid() ? message.time : m_clock.nowInZone();
    session.messages.append(message);
    // Later values overwrite: a session report {PWR:10} merged with a message report {PWR:50,
    // QTHLOC:X} becomes {PWR:50, QTHLOC:X}.
    for (auto it = message.report.cbegin(); it != message.report.cend(); ++it)
        session.report.insert(it.key(), it.value());
}

// Starts no session: the id is recorded only in an active one, and an id already listed is
// skipped.
void SessionLog::addMessageId(const QString &call, const QString &id)
{
    if (call.isEmpty() || id.isEmpty())
        return;
    const int index = findActiveSession(call);
    if (index < 0)
        return;
    auto change = m_lists.change();
    QStringList &ids = change->sessions[index].message_ids;
    if (!ids.contains(id))
        ids.append(id);
}

// Targets the active session, else the newest; ended is stamped only when the new status is not
// "active" and ended is still invalid.
void SessionLog::setStatus(const QString &call, const QString &status)
{
    const int index = activeOrLatest(call);
    if (index < 0)
        return;
    auto change = m_lists.change();
    Session &session = change->sessions[index];
    session.status = status;
    // The first end time stays, whatever status follows.
    if (status != kActive && !session.ended.isValid())
        session.ended = m_clock.nowInZone();
}

// Reads the newest session whatever its status; an unknown call gives an empty string.
QString SessionLog::sessionStatus(const QString &call) const
{
    const int index = findLatestSession(call);
    return index < 0 ? QString() : sessions().at(index).status;
}

void SessionLog::setQsoData(const QString &call, const QsoData &qso)
{
    const int index = activeOrLatest(call);
    if (index >= 0)
        m_lists.change()->sessions[index].qso = qso;
}

// Indexes sessions() directly, so the caller's index must come from sessionAt or sessionCount
// order; out-of-range indices are ignored.
void SessionLog::setQsoDataAt(int index, const QsoData &qso)
{
    if (index < 0 || index >= sessionCount())
        return;
    m_lists.change()->sessions[index].qso = qso;
}

SessionReport SessionLog::sessionReport(const QString &call) const
{
    const int index = findLatestSession(call);
    return index < 0 ? SessionReport() : sessions().at(index).report;
}

// Scans from the end, so the newest active session wins.
int SessionLog::findActiveSession(const QString &call) const
{
    for (int i = int(sessions().size()) - 1; i >= 0; --i) {
        const Session &session = sessions().at(i);
        if (session.call == call && session.status == kActive)
            return i;
    }
    return -1;
}

int SessionLog::findLatestSession(const QString &call) const
{
    for (int i = int(sessions().size()) - 1; i >= 0; --i) {
        if (sessions().at(i).call == call)
            return i;
    }
    return -1;
}

int SessionLog::activeOrLatest(const QString &call) const
{
    const int active = findActiveSession(call);
    return active >= 0 ? active : findLatestSession(call);
}

int SessionLog::sessionCount() const
{
    return int(sessions().size());
}

// The static empty session lives for the whole process, so the returned reference stays valid even
// for a bad index.
const Session &SessionLog::sessionAt(int index) const
{
    static const Session empty;
    if (index < 0 || index >= sessions().size())
        return empty;
    return sessions().at(index);
}

// Both lists are emptied in one change; nothing is written until a caller saves.
void SessionLog::clear()
{
    auto change = m_lists.change();
    change->history.clear();
    change->sessions.clear();
}
