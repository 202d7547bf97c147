// Correspondents' sessions: requests, protocol parsing, notes, completion and time-outs.
#include "peer_sessions.h"

#include "app_settings.h"
#include "command_view.h"
#include "movra_modem.h"
#include "transmit_texts.h"

#include <QCoreApplication>

#include <algorithm>

namespace movra {

namespace {

// Values of settings_.corrPolicy(). With kCorrPolicyAll, every trackable callsign passed to
// noteCorrespondent is queued for saving. With kCorrPolicyContact, a callsign is queued only when
// its session first reaches the report state in setPairStatus.
constexpr int kCorrPolicyAll = 0;
constexpr int kCorrPolicyContact = 1;

QString callOf(const std::string& text)
{
    return QString::fromUtf8(text.data(), int(text.size()));
}

// Copies the event's message-id bytes into a value-initialised MessageId, which then keys request
// deduplication and the matching of end and query references.
MessageId idOf(const ModemEvent& event)
{
    MessageId id{};
    std::copy(event.messageId.begin(), event.messageId.end(), id.begin());
    return id;
}

// The 8-byte reference id of an acknowledgement; false when absent or of another length.
bool ackReference(const ModemEvent& event, MessageId* ref)
{
    // Only frames with dlg 2 and a binary part are examined; the TLV lookup's result decides, so a
    // missing or malformed reference reads as no reference at all.
    if (event.dlg != 2 || event.binary.empty())
        return false;
    return movra_modem_tlv_get_ref_id(event.binary.data(), event.binary.size(), ref->data()) == MOVRA_MODEM_OK;
}

// The kind word given to the sessionEvent hook on each status change; None falls through to
// "none".
QString statusWord(PairStatus st)
{
    switch (st) {
    case PairStatus::Establishing: return QStringLiteral("establishing");
    case PairStatus::Report: return QStringLiteral("report");
    case PairStatus::End: return QStringLiteral("end");
    case PairStatus::None: break;
    }
    return QStringLiteral("none");
}

// Empty callsigns and any containing '*', '#' or '$' are never queued as correspondents or
// announced.
bool isTrackableCall(const QString& call)
{
    return !call.isEmpty() && !call.contains(QLatin1Char('*')) && !call.contains(QLatin1Char('#'))
           && !call.contains(QLatin1Char('$'));
}

} // namespace

// The capacity is raised to at least 1, so the bound in makeRoomIn always leaves room for one key.
PeerSessions::PeerSessions(AppSettings& settings, PeerSessionHooks hooks, int capacity)
    : settings_(settings), hooks_(std::move(hooks)), capacity_(std::max(1, capacity))
{
}

// Forced, so queued correspondents are saved even when the last save was less than
// kCorrespondentSaveGapMs ago.
PeerSessions::~PeerSessions()
{
    flushCorrespondents(true);
}

// --- Records and bounds ---

bool PeerSessions::isIdle(const QString& call) const
{
    // A callsign without a record counts as idle, so keys in requests_, lastHeard_ and announced_
    // that have no session are evicted before those of a running session.
    const auto it = peers_.constFind(call);
    return it == peers_.cend() || it->status == PairStatus::None || it->completed;
}

// Evicts until the map holds fewer than capacity_ keys, so the caller's following insert keeps it
// within capacity. Idle keys always lose to busy ones. Among keys of the same idleness, the one
// with the smallest last-heard time goes, an unheard key counting as 0; on equal times the first
// in key order goes. Example with capacity 2: A is in a session, heard at 500; B is idle, heard at
// 900; B is erased although it was heard later. Every caller calls this only for a key not yet in
// the map.
template <typename Map>
void PeerSessions::makeRoomIn(Map& map)
{
    while (map.size() >= capacity_) {
        auto victim = map.end();
        bool victimIdle = false;
        qint64 victimHeard = 0;
        for (auto it = map.begin(); it != map.end(); ++it) {
            const bool idle = isIdle(it.key());
            const qint64 heard = lastHeard_.value(it.key(), 0);
            if (victim == map.end() || (idle && !victimIdle)
                || (idle == victimIdle && heard < victimHeard)) {
                victim = it;
                victimIdle = idle;
                victimHeard = heard;
            }
        }
        map.erase(victim);
    }
}

void PeerSessions::makeRoomForPeer()
{
    makeRoomIn(peers_);
}

// An existing record is returned as is; a new default record may first evict another callsign's
// record to keep peers_ within capacity.
PeerState& PeerSessions::peer(const QString& call)
{
    auto it = peers_.find(call);
    if (it != peers_.end())
        return *it;
    makeRoomForPeer();
    return *peers_.insert(call, PeerState{});
}

const PeerState* PeerSessions::findPeer(const QString& call) const
{
    const auto it = peers_.constFind(call);
    return it == peers_.cend() ? nullptr : &*it;
}

// Replaces the whole record, so flags, report fields, times and mode choices all return to their
// defaults; the key stays in peers_.
void PeerSessions::resetPeer(const QString& call)
{
    peer(call) = PeerState{};
}

// Only a new callsign can push another one out; a known one just has its time overwritten.
void PeerSessions::noteHeard(const QString& call)
{
    if (!lastHeard_.contains(call))
        makeRoomIn(lastHeard_);
    lastHeard_.insert(call, now());
}

// Creates the record when absent; both figures pass through the bounding helpers before they are
// stored.
void PeerSessions::noteQuality(const QString& call, double snrDb, double ser)
{
    PeerState& p = peer(call);
    p.snrDb = boundedSnrDb(snrDb);
    p.ser = boundedSer(ser);
}

QMap<QString, QString> PeerSessions::peerReportFields(const QString& call) const
{
    const PeerState* p = findPeer(call);
    return p ? p->reportFields : QMap<QString, QString>{};
}

// Parses the given text on its own; when it yields no KEY=value parts, the fields stored for call
// are returned instead. The parsed SNR is discarded.
QMap<QString, QString> PeerSessions::resolveReportFields(const QString& call, const QString& text) const
{
    QMap<QString, QString> fields;
    double snr = kSnrUnknown;
    parseReportFields(text.trimmed(), &fields, &snr);
    return fields.isEmpty() ? peerReportFields(call) : fields;
}

// The first matching key wins, compared without regard to case.
QString PeerSessions::findProfileField(const QString& name) const
{
    for (const ProfileField& field : settings_.profileFields()) {
        if (field.key.compare(name, Qt::CaseInsensitive) == 0)
            return field.value;
    }
    return QString();
}

// --- Pending requests ---

void PeerSessions::notePeerFrame(const ModemEvent& event)
{
    // Only dlg 1 frames with a sender are recorded. A class-2 command-shaped text starting with
    // '?', 'V', 'B', 'W' or 'Q' keeps that letter so lastPendingRequestOf can find it; other
    // frames keep letter 0. A frame whose id is already listed, answered or not, is ignored. At
    // most kRequestsPerCall entries stay, so the ninth one appended pushes out the oldest.
    const QString call = callOf(event.from);
    if (call.isEmpty() || event.dlg != 1)
        return;
    PendingRequest request;
    request.isText = event.msgClass == 0;
    request.id = idOf(event);
    request.text = QString::fromUtf8(event.text.data(), int(event.text.size())).trimmed();
    if (event.msgClass == 2 && CommandView::isCommandText(request.text)) {
        const char c = char(request.text.at(0).toLatin1());
        if (c == '?' || c == 'V' || c == 'B' || c == 'W' || c == 'Q')
            request.letter = c;
    }
    // Room is made before requests_[call] inserts the new key, so the map does not grow past
    // capacity.
    if (!requests_.contains(call))
        makeRoomIn(requests_);
    QList<PendingRequest>& list = requests_[call];
    for (const PendingRequest& known : list) {
        if (known.id == request.id)
            return;
    }
    list.append(request);
    while (list.size() > kRequestsPerCall)
        list.removeFirst();
}

// Scans newest first. The pointer refers into the stored list, so it must not be kept across calls
// that add or remove this callsign's requests.
PendingRequest* PeerSessions::lastPendingRequest(const QString& call)
{
    auto it = requests_.find(call);
    if (it == requests_.end())
        return nullptr;
    for (int i = int(it->size()) - 1; i >= 0; --i) {
        if ((*it)[i].pending)
            return &(*it)[i];
    }
    return nullptr;
}

// The same newest-first search, restricted to one command letter; letter 0 finds text frames and
// frames without a recognised letter.
PendingRequest* PeerSessions::lastPendingRequestOf(const QString& call, char letter)
{
    auto it = requests_.find(call);
    if (it == requests_.end())
        return nullptr;
    for (int i = int(it->size()) - 1; i >= 0; --i) {
        if ((*it)[i].pending && (*it)[i].letter == letter)
            return &(*it)[i];
    }
    return nullptr;
}

// Removes the newest entry with that id; insertion deduplicates ids, so there is at most one.
// Drops the callsign's key once its list is empty, so requestCallCount counts only callsigns with
// requests.
void PeerSessions::removePendingRequest(const QString& call, const MessageId& id)
{
    auto it = requests_.find(call);
    if (it == requests_.end())
        return;
    for (int i = int(it->size()) - 1; i >= 0; --i) {
        if ((*it)[i].id == id) {
            it->removeAt(i);
            break;
        }
    }
    if (it->isEmpty())
        requests_.erase(it);
}

// --- Protocol parsing ---

void PeerSessions::processPeerProtocol(const ModemEvent& event)
{
    // Order: the sender is marked heard first and any waiting mode revert is cancelled. Then
    // answer or report fields are merged, followed by end acknowledgements, waits, end requests
    // and pairing requests. A report then moves an establishing session on, before the final
    // completion check. A command frame with a reference counts as an answer only when it refers
    // to our last query; one without a reference counts as a report when its dlg is not 1 and it
    // starts with 'R'.
    const QString call = callOf(event.from);
    if (call.isEmpty())
        return;
    const QString text = QString::fromUtf8(event.text.data(), int(event.text.size())).trimmed();
    const bool commandShaped = CommandView::isCommandText(text);
    const QChar c = text.isEmpty() ? QChar() : text.at(0);
    const bool isCommand = event.msgClass == 2;
    MessageId ref{};
    const bool haveRef = ackReference(event, &ref);

    noteHeard(call);
    // contains is checked so that a sender without a record does not get one here just to clear
    // the flag.
    if (PeerState* p = peers_.contains(call) ? &peers_[call] : nullptr; p && p->modeSaved) {
        p->modeSaved = false;
        if (hooks_.modeRevertCancelled)
            hooks_.modeRevertCancelled(call);
    }
    bool answer = false;
    bool report = false;
    if (isCommand) {
        if (haveRef) {
            const PeerState* p = findPeer(call);
            answer = p && p->queryId.matches(ref);
        } else {
            report = event.dlg != 1 && commandShaped && c == QLatin1Char('R');
        }
    }
    if (answer || report) {
        PeerState& p = peer(call);
        parseReportFields(text, &p.reportFields, &p.reportedSnr);
        const QMap<QString, QString> fields = p.reportFields;
        noteReportReceived(call);
        if (hooks_.peerReportUpdated)
            hooks_.peerReportUpdated(call, fields);
    }
    // Any acknowledgement that refers to our last end frame, command or not, marks the end
    // acknowledged.
    if (haveRef) {
        const PeerState* p = findPeer(call);
        if (p && p->endId.matches(ref))
            noteEndAcknowledged(call);
    }
    if (isCommand && commandShaped && c == QLatin1Char('W')) {
        int seconds = 0;
        if (waitCommandSeconds(text, &seconds))
            notePeerWait(call, seconds);
    }
    if (isCommand && commandShaped && c == QLatin1Char('Q')) {
        PeerState& p = peer(call);
        // The correspondent's end-frame id is kept so that our confirmation can refer to it.
        p.peerEndId = idOf(event);
        p.peerEndIdValid = true;
        noteEndReceived(call);
    }
    if (isCommand && commandShaped && c == QLatin1Char('?') && asksForPairing(text))
        notePairingRequest(call);
    // Only the establishing state is moved on; a report arriving with no session or in the end
    // state leaves the status alone.
    if (report) {
        const PeerState* p = findPeer(call);
        if (p && p->status == PairStatus::Establishing)
            setPairStatus(call, PairStatus::Report);
    }
    // Called even when nothing changed, since completion depends on flags set by the steps above
    // and by earlier frames.
    completeQso(call);
}

void PeerSessions::notePairingRequest(const QString& call)
{
    PeerState& p = peer(call);
    // A contact we opened ourselves keeps its automatic answers; a stranger's request arms them
    // only when the operator lets the station answer on its own.
    const bool ours = p.initiator
                      && (p.status == PairStatus::Establishing || p.status == PairStatus::Report);
    const bool arm = settings_.autoAnswer() || ours;
    // An establishing session is not restarted: its deadline and flags stay, and only the
    // automatic answers may be armed.
    if (p.status == PairStatus::Establishing) {
        if (arm)
            p.autoAnswer = true;
        return;
    }
    // Any other state, including a running report or a completed contact, is replaced by a fresh
    // session. At clock 10000 ms, the establishing deadline becomes 130000 ms.
    p = PeerState{};
    p.deadlineMs = now() + kEstablishMs;
    p.initiator = false;
    p.autoAnswer = arm;
    p.autoAwaiting = false;
    setPairStatus(call, PairStatus::Establishing);
}

// In the report state, every heard frame pushes the deadline to now plus the session time-out. An
// establishing session gets a new 120 s deadline only once its old one has passed, so a late frame
// revives it before supervision drops it. Absent and completed records are left alone.
void PeerSessions::refreshDeadline(const QString& call)
{
    auto it = peers_.find(call);
    if (it == peers_.end() || it->completed)
        return;
    const qint64 t = now();
    if (it->status == PairStatus::Report)
        it->deadlineMs = t + qint64(settings_.sessionTimeoutSec()) * 1000;
    else if (it->status == PairStatus::Establishing && it->deadlineMs < t)
        it->deadlineMs = t + kEstablishMs;
}

// --- Session operations ---

void PeerSessions::setPairStatus(const QString& call, PairStatus st)
{
    // Setting the current status again changes nothing and fires no hook.
    PeerState& p = peer(call);
    if (p.status == st)
        return;
    p.status = st;
    // A startMs of 0 means the start has not been captured, so the start times and rig snapshot
    // are taken only on the first entry into the report state, and any earlier end times are
    // cleared.
    if (st == PairStatus::Report && p.startMs == 0) {
        p.startMs = now();
        p.startEpoch = epoch();
        const RigSnapshot rig = hooks_.rigSnapshot ? hooks_.rigSnapshot() : RigSnapshot{};
        p.rigBandId = rig.bandId;
        p.rigFreqMhz = rig.freqMhz;
        p.rigMode = rig.mode;
        p.rigPowerW = rig.powerW;
        p.endMs = 0;
        p.endEpoch = 0;
        if (settings_.corrPolicy() == kCorrPolicyContact)
            addCorrespondent(call);
    }
    // The end time is stamped only on the first entry into the end state.
    if (st == PairStatus::End && p.endMs == 0) {
        p.endMs = now();
        p.endEpoch = epoch();
    }
    if (hooks_.pairStatusChanged)
        hooks_.pairStatusChanged(call, st);
    if (hooks_.sessionEvent)
        hooks_.sessionEvent(call, statusWord(st), QString());
}

namespace {

// Sets a flag once; true when it was clear.
bool setOnce(bool& flag)
{
    if (flag)
        return false;
    flag = true;
    return true;
}

} // namespace

// Only the initiator's own report moves its session on to the report state; a responder's status
// stays. The flag is set once, so a repeated report fires no event and no completion check.
void PeerSessions::noteReportSent(const QString& call)
{
    PeerState& p = peer(call);
    if (p.initiator && (p.status == PairStatus::None || p.status == PairStatus::Establishing))
        setPairStatus(call, PairStatus::Report);
    if (!setOnce(peer(call).reportSent))
        return;
    if (hooks_.sessionEvent)
        hooks_.sessionEvent(call, QStringLiteral("report"), QStringLiteral("sent"));
    completeQso(call);
}

// As in the other note functions, the event and the completion check happen only the first time
// the flag is set.
void PeerSessions::noteReportReceived(const QString& call)
{
    if (!setOnce(peer(call).reportReceived))
        return;
    if (hooks_.sessionEvent)
        hooks_.sessionEvent(call, QStringLiteral("report"), QStringLiteral("received"));
    completeQso(call);
}

void PeerSessions::noteEndAcknowledged(const QString& call)
{
    if (!setOnce(peer(call).endAcknowledged))
        return;
    if (hooks_.sessionEvent)
        hooks_.sessionEvent(call, QStringLiteral("q"), QStringLiteral("confirmed"));
    completeQso(call);
}

void PeerSessions::noteEndReceived(const QString& call)
{
    if (!setOnce(peer(call).endReceived))
        return;
    if (hooks_.sessionEvent)
        hooks_.sessionEvent(call, QStringLiteral("q"), QStringLiteral("received"));
    completeQso(call);
}

void PeerSessions::noteEndConfirmed(const QString& call)
{
    if (setOnce(peer(call).endConfirmed))
        completeQso(call);
}

// Non-positive waits are ignored. The deadline is clamped to 1..3600 s from now, so a wait of 7200
// s gives now + 3600000 ms, while the event reports the number as received. The record is created
// if absent.
void PeerSessions::notePeerWait(const QString& call, int seconds)
{
    if (seconds <= 0)
        return;
    peer(call).deadlineMs = now() + qint64(std::clamp(seconds, 1, 3600)) * 1000;
    if (hooks_.sessionEvent)
        hooks_.sessionEvent(call, QStringLiteral("wait"), QString::number(seconds));
}

// snrSentDb is our measurement of the correspondent; snrRcvdDb is what it reported about us. The
// distance is filled only when both our profile's COORD and the correspondent's COORD hold two
// words; otherwise it keeps its default.
QsoInfo PeerSessions::qsoInfoOf(const QString& call, const PeerState& p) const
{
    QsoInfo info;
    info.callsign = call;
    info.startedMs = p.startMs;
    info.endedMs = p.endMs;
    info.snrSentDb = isMeasuredSnr(p.snrDb) ? boundedSnrDb(p.snrDb) : kSnrUnknown;
    info.snrRcvdDb = isMeasuredSnr(p.reportedSnr) ? boundedSnrDb(p.reportedSnr) : kSnrUnknown;
    // Only this correspondent's own measurement counts; without one the ratio stays unknown.
    info.ser = isMeasuredSnr(p.snrDb) ? boundedSer(p.ser) : kSerUnknown;
    info.qthLoc = p.reportFields.value(QStringLiteral("QTHLOC"));
    info.pwr = p.reportFields.value(QStringLiteral("PWR"));
    info.op = p.reportFields.value(QStringLiteral("OP"));
    info.coord = p.reportFields.value(QStringLiteral("COORD"));
    double ownLat = 0.0, ownLon = 0.0, theirLat = 0.0, theirLon = 0.0;
    if (parseCoordPair(findProfileField(QStringLiteral("COORD")), &ownLat, &ownLon)
        && parseCoordPair(info.coord, &theirLat, &theirLon))
        info.distanceKm = greatCircleDistanceKm(ownLat, ownLon, theirLat, theirLon);
    return info;
}

// Completes once. Both reports must be exchanged, and the end must either be acknowledged by the
// correspondent or be received from it and answered by us. Example: we sent our report, theirs
// arrived, then their end arrived and we answered it, so endReceived and endConfirmed satisfy the
// end. The status is set directly rather than through setPairStatus, so the hooks fire here, and
// the QsoInfo is built before any of them runs.
void PeerSessions::completeQso(const QString& call)
{
    auto it = peers_.find(call);
    if (it == peers_.end() || it->completed)
        return;
    PeerState& p = *it;
    const bool ended = p.endAcknowledged || (p.endReceived && p.endConfirmed);
    if (!p.reportSent || !p.reportReceived || !ended)
        return;
    p.completed = true;
    p.status = PairStatus::End;
    p.autoAnswer = p.autoAwaiting = p.autoAwaitModeAck = p.autoAwaitReport = false;
    if (p.endMs == 0) {
        p.endMs = now();
        p.endEpoch = epoch();
    }
    const QsoInfo info = qsoInfoOf(call, p);
    if (hooks_.pairStatusChanged)
        hooks_.pairStatusChanged(call, PairStatus::End);
    if (hooks_.qsoCompleted)
        hooks_.qsoCompleted(info);
    if (hooks_.sessionEvent)
        hooks_.sessionEvent(call, QStringLiteral("end"), QStringLiteral("QSO"));
    if (hooks_.contactCompleted)
        hooks_.contactCompleted(call);
}

void PeerSessions::superviseSessions()
{
    const qint64 t = now();
    const qint64 timeoutMs = qint64(settings_.sessionTimeoutSec()) * 1000;
    // The keys are copied so that hooks called in the loop can change peers_ without disturbing
    // the iteration.
    const QStringList calls = peers_.keys();
    for (const QString& call : calls) {
        PeerState& p = peers_[call];
        if (p.completed)
            continue;
        // A lapsed automatic responder is stopped and the session is skipped for this tick; it can
        // still be dropped on a later one.
        if (p.autoAnswer && p.autoDeadlineMs > 0 && p.autoDeadlineMs < t) {
            p.autoAnswer = p.autoAwaiting = p.autoAwaitModeAck = p.autoAwaitReport = false;
            p.autoDeadlineMs = 0;
            if (hooks_.statusMessage)
                hooks_.statusMessage(QCoreApplication::translate("movra::AppController", "AUTO QSO: timeout"));
            continue;
        }
        bool drop = false;
        // An establishing session goes when its deadline is set and past. A report session goes
        // only when a time-out is configured, the correspondent has been silent longer than it,
        // and its deadline, which a wait may extend, is past. Example: time-out 300 s, last heard
        // at 1000000 ms, now 1400000 ms gives 400000 > 300000. End sessions are never dropped, and
        // dropped ones are reset, not erased.
        if (p.status == PairStatus::Establishing)
            drop = p.deadlineMs > 0 && p.deadlineMs < t;
        else if (p.status == PairStatus::Report)
            drop = timeoutMs > 0 && t - lastHeard_.value(call, 0) > timeoutMs && p.deadlineMs < t;
        if (drop) {
            resetPeer(call);
            if (hooks_.pairStatusChanged)
                hooks_.pairStatusChanged(call, PairStatus::None);
        }
    }
    // Saves correspondents that were queued while an earlier save was too recent.
    flushCorrespondents();
}

// --- Correspondents ---

void PeerSessions::addCorrespondent(const QString& call)
{
    // Callsigns already saved, or already queued (compared without regard to case), are skipped.
    // The flush right after may still be held back by the save gap, leaving the save to a later
    // tick or the destructor.
    const QString trimmed = call.trimmed();
    if (!isTrackableCall(trimmed) || settings_.hasCorrespondent(trimmed))
        return;
    for (const QString& waiting : unsavedCorrespondents_) {
        if (waiting.compare(trimmed, Qt::CaseInsensitive) == 0)
            return;
    }
    unsavedCorrespondents_.append(trimmed);
    flushCorrespondents();
}

// lastCorrespondentSaveMs_ starts at -5000, so a first flush at clock 0 gives 0 - (-5000) = 5000;
// that is not below the gap, so it saves at once. Each queued callsign not already saved is
// appended to the saved list, and the queue is emptied.
void PeerSessions::flushCorrespondents(bool force)
{
    if (unsavedCorrespondents_.isEmpty())
        return;
    const qint64 t = now();
    if (!force && t - lastCorrespondentSaveMs_ < kCorrespondentSaveGapMs)
        return;
    QStringList list = settings_.correspondents();
    for (const QString& call : unsavedCorrespondents_) {
        if (!settings_.hasCorrespondent(call))
            list.append(call);
    }
    unsavedCorrespondents_.clear();
    lastCorrespondentSaveMs_ = t;
    // One save for the whole batch, off this thread: it comes while frames are handled.
    settings_.setCorrespondentsInBackground(list);
}

// Under the all policy every trackable callsign is queued. The hook fires once per callsign while
// it stays in announced_; once evicted from that map, it is announced again when next heard.
void PeerSessions::noteCorrespondent(const QString& call)
{
    if (!isTrackableCall(call))
        return;
    if (settings_.corrPolicy() == kCorrPolicyAll)
        addCorrespondent(call);
    if (announced_.contains(call))
        return;
    makeRoomIn(announced_);
    announced_.insert(call, now());
    if (hooks_.correspondentHeard)
        hooks_.correspondentHeard(call);
}

} // namespace movra
