// The station's automatic answers and the called side of an automatic contact.
#include "auto_responder.h"

#include "app_settings.h"
#include "callsign_rules.h"
#include "movra_modem.h"
#include "receive_words.h"

#include <QCoreApplication>

namespace movra {

namespace {

QString transmissionFailedText()
{
    return QCoreApplication::translate("movra::AppController", "AUTO QSO: transmission failed");
}

// The command letter of a command frame; a null character for any other frame.
QChar commandLetter(const ModemEvent& event, const QString& text)
{
    // A frame counts as a command only in message class 2, and only when isCommandText accepts it.
    // Any other frame gives the null QChar, so callers can compare it with a letter without
    // checking class or text first.
    return event.msgClass == 2 && isCommandText(text) ? text.at(0) : QChar();
}

} // namespace

AutoResponder::AutoResponder(AppSettings& settings, PeerSessions& peers, AutoResponderHooks hooks)
    : settings_(settings)
    , peers_(peers)
    , hooks_(std::move(hooks))
{
}

PeerState* AutoResponder::findPeer(const QString& call)
{
    // hasPeer is checked before peer(call), so an unknown callsign gives null.
    return peers_.hasPeer(call) ? &peers_.peer(call) : nullptr;
}

qint64 AutoResponder::stepWaitMs() const
{
    // The session time-out in ms, with a floor of 1 s. For example, 0 or a negative number of
    // seconds gives 1000, and 600 s gives 600000. The product is taken in qint64, so a large
    // setting cannot overflow int.
    return qMax<qint64>(1000, qint64(settings_.sessionTimeoutSec()) * 1000);
}

qint64 AutoResponder::maxQueueWaitMs() const
{
    // Clamped at 0, so a negative setting adds nothing to a deadline built from it.
    return qMax<qint64>(0, qint64(settings_.autoSendMaxWaitSec()) * 1000);
}

// --- Every decoded frame ---

void AutoResponder::handleFrame(const ModemEvent& event)
{
    // A listen-only station sends nothing, so no frame is examined at all.
    if (hooks_.listenOnly())
        return;
    const QString from = text8(event.from);
    if (from.isEmpty())
        return;
    const QString to = text8(event.to);
    // '*' addresses everybody. Any other addressee must match our callsign pattern, and frames for
    // other stations stop here.
    const bool toAll = to == QLatin1String("*");
    const bool toMe = !toAll && matchesCallsignPattern(to, hooks_.myCallsign());
    if (!toAll && !toMe)
        return;
    const QString text = text8(event.text).trimmed();
    const QChar letter = commandLetter(event, text);
    // A broadcast only ever gets a query answer, and only when answering everybody is enabled. It
    // goes to the owner's slot scheduling, not to the ordinary queue.
    if (toAll) {
        if (letter == QLatin1Char('?') && settings_.autoAnswerAll())
            hooks_.scheduleBroadcastAnswer(event);
        return;
    }
    const PeerState* known = peers_.findPeer(from);
    // Answering is allowed when auto-answer is on, for any 'Q' end request, or for a dialogue-2
    // frame from a correspondent whose record has its own auto-answer flag.
    const bool answers = settings_.autoAnswer() || letter == QLatin1Char('Q')
                         || (event.dlg == 2 && known && known->autoAnswer);
    // The automatic contact gets the first look. When it takes the frame, no ordinary answer
    // follows, so a frame never gets two replies.
    if (!answers || handleAutoQsoFrame(event))
        return;
    if (letter == QLatin1Char('?')) {
        // A query is answered only while the bookkeeping still holds it as the newest pending '?'
        // request.
        if (peers_.lastPendingRequestOf(from, '?'))
            answerRequest(from, letter);
        return;
    }
    const PeerState* peer = peers_.findPeer(from);
    const PairStatus status = peer ? peer->status : PairStatus::None;
    // Commands and texts are answered only in a session that is being established or exchanging
    // reports.
    if (status != PairStatus::Establishing && status != PairStatus::Report)
        return;
    if (!letter.isNull()) {
        answerCommand(from, letter, text, event);
        return;
    }
    // A plain text gets a report in return, except while our own automatic contact runs. A dropped
    // report needs no clean-up, so no drop action is given.
    if (event.msgClass == 0 && !hooks_.autoQsoRunning()) {
        hooks_.schedule([this, from] { hooks_.sendReport(from); }, {});
    }
}

void AutoResponder::answerRequest(const QString& call, QChar letter)
{
    const char c = char(letter.toLatin1());
    hooks_.schedule(
        [this, call, c] {
            // The request may have been answered or dropped while the step waited.
            if (!peers_.lastPendingRequestOf(call, c))
                return;
            // '?' gets the full query answer. V, W and Q are acknowledged by sending their single
            // letter back as a command.
            if (c == '?')
                hooks_.sendQueryAnswer(call);
            else
                hooks_.sendCommand(call, QString(QLatin1Char(c)));
        },
        {});
}

void AutoResponder::answerCommand(const QString& call, QChar letter, const QString& text,
                                  const ModemEvent& event)
{
    switch (letter.unicode()) {
    case 'V':
    case 'W':
    case 'Q':
        answerRequest(call, letter);
        return;
    case 'B': {
        const MessageId id = event.messageId;
        // The mode change runs as a deferred step, so its acknowledgement goes out through the
        // queue like every other transmission. The message id is captured for that
        // acknowledgement.
        hooks_.schedule([this, call, text, id] { applyModeChange(call, text, id); }, {});
        return;
    }
    case 'R': {
        PeerState* p = findPeer(call);
        if (!p)
            return;
        // With a mode proposal out, our report follows its acknowledgement.
        if (p->autoAnswer && p->autoModeProposed && !p->autoReportSent)
            return;
        // The initiator sends its own reports, and only one report is returned per session. The
        // flag is set before queueing, so a second 'R' that arrives while the step waits queues
        // nothing more.
        if (p->initiator || p->autoReportSent)
            return;
        p->autoReportSent = true;
        hooks_.schedule([this, call] { hooks_.sendReport(call); },
                        [this, call] {
                            // Never sent: a later report of the correspondent may bring it.
                            if (PeerState* q = findPeer(call))
                                q->autoReportSent = false;
                        });
        return;
    }
    default:
        return;
    }
}

// --- The called side of an automatic contact ---

bool AutoResponder::handleAutoQsoFrame(const ModemEvent& event)
{
    const QString from = text8(event.from);
    PeerState* p = findPeer(from);
    // Only records marked for automatic answering are handled here. Everything else returns false
    // and falls to the ordinary answers.
    if (!p || !p->autoAnswer)
        return false;
    p->autoDeadlineMs = 0; // no time-out while the frame is handled
    // Read before any branch changes the flag. It tells later whether we were already waiting when
    // this text arrived.
    const bool wasAwaiting = p->autoAwaiting;
    const QString text = text8(event.text).trimmed();
    const QChar letter = commandLetter(event, text);

    // An acknowledgement counts only when its reference id decodes and matches our mode-change
    // command. Any other acknowledgement is left to the ordinary answers.
    if (event.dlg == 2 && !event.binary.empty()) {
        MessageId ref{};
        if (movra_modem_tlv_get_ref_id(event.binary.data(), event.binary.size(), ref.data()) != MOVRA_MODEM_OK
            || !p->modeChangeId.matches(ref))
            return false;
        // The first matching acknowledgement ends the wait and queues the report that
        // answerCommand held back. A repeated acknowledgement is taken without effect.
        if (p->autoAwaitModeAck) {
            p->autoAwaitModeAck = false;
            p->autoAwaiting = false;
            if (!p->autoReportSent) {
                p->autoReportSent = true;
                p->autoAwaiting = true;
                scheduleStep(from, Step::Report);
            }
        }
        return true;
    }

    if (letter == QLatin1Char('R')) {
        // A report while we wait for one (after our message) closes the contact: the end is marked
        // and "Q 73" is queued.
        if (p->autoAwaitReport) {
            p->autoAwaitReport = false;
            p->autoEndSent = true;
            p->autoAwaiting = true;
            scheduleStep(from, Step::End);
            return true;
        }
        // After our end, further reports are swallowed, so no new proposal or report follows.
        if (p->autoEndSent)
            return true;
        // Without the full option, or after a proposal or a mode request from the correspondent,
        // the report falls to answerCommand for an ordinary report.
        if (!settings_.autoQsoFull() || p->autoModeProposed || p->peerModeRequested)
            return false;
        // Our transmit mode is saved once per session, before the recommendation switches it.
        if (!p->modeSaved) {
            const TxModeBytes current = hooks_.txMode();
            p->savedSpeed = current.speed;
            p->savedBand = current.band;
            p->savedFec = current.fec;
            p->modeSaved = true;
        }
        QString command;
        // No command text means no proposal, and the report is then answered in the ordinary way.
        if (!recommendPeerMode(from, &command))
            return false;
        // The record is looked up again after the hook ran rather than reusing the earlier
        // pointer.
        p = findPeer(from);
        if (!p)
            return false;
        p->autoModeProposed = true;
        p->autoAwaitModeAck = true;
        p->autoAwaiting = true;
        hooks_.armModeRevert(from);
        scheduleStep(from, Step::ModeProposal, command);
        return true;
    }

    // Apart from commands and acknowledgements, only plain texts (class 0) drive the called side.
    if (event.msgClass != 0)
        return false;
    if (wasAwaiting && p->autoMessageSent)
        return true; // the caller's part of the exchange; nothing to send
    const QString message = settings_.autoQsoText();
    // At most one message per session, and only a configured text that is not blank. The text is
    // sent as configured, untrimmed.
    if (!settings_.autoQsoMessage() || message.trimmed().isEmpty() || p->autoMessageSent)
        return false;
    p->autoMessageSent = true;
    // After our message we wait for the caller's report, which the 'R' branch above turns into "Q
    // 73".
    p->autoAwaitReport = true;
    p->autoAwaiting = true;
    scheduleStep(from, Step::Message, message);
    return true;
}

void AutoResponder::scheduleStep(const QString& call, Step step, const QString& text)
{
    // The session may time out even if the step never runs: its deadline covers the longest
    // wait in the queue and the wait after the step.
    if (PeerState* p = findPeer(call)) {
        // For example, with a 30 s queue limit and a 600 s session time-out, the deadline is now +
        // 30000 + 600000 ms. For a proposal it is now + 30000 + 60000 ms.
        const qint64 after = step == Step::ModeProposal ? kModeAckWaitMs : stepWaitMs();
        p->autoDeadlineMs = hooks_.nowMs() + maxQueueWaitMs() + after;
    }
    hooks_.schedule([this, call, step, text] { runStep(call, step, text); },
                    [this, call, step] { clearAfterFailure(call, step); });
}

void AutoResponder::runStep(const QString& call, Step step, const QString& text)
{
    const PeerState* p = findPeer(call);
    // The contact may have ended while the step waited in the queue.
    if (!p || !p->autoAnswer)
        return;
    switch (step) {
    case Step::Report:
        if (!hooks_.sendReport(call)) {
            clearAfterFailure(call, step);
            failed();
        }
        return;
    case Step::End:
        // A cleared flag means the step no longer applies, so it does nothing.
        if (!p->autoEndSent)
            return;
        if (!hooks_.sendCommand(call, QStringLiteral("Q 73"))) {
            clearAfterFailure(call, step);
            failed();
        } else if (PeerState* q = findPeer(call)) {
            // Once the end is sent, the deadline restarts from the send time and no longer
            // includes the queue wait.
            q->autoDeadlineMs = hooks_.nowMs() + stepWaitMs();
        }
        return;
    case Step::ModeProposal:
        if (!p->autoAwaitModeAck)
            return;
        if (hooks_.sendCommand(call, text)) {
            if (PeerState* q = findPeer(call))
                q->autoDeadlineMs = hooks_.nowMs() + kModeAckWaitMs;
            return;
        }
        // The proposal could not go out: the contact goes on with our report.
        clearAfterFailure(call, step);
        if (PeerState* q = findPeer(call); q && !q->autoReportSent) {
            q->autoReportSent = true;
            // The report is sent directly, because this code already runs as a queued step.
            hooks_.sendReport(call);
        }
        return;
    case Step::Message:
        if (!p->autoMessageSent)
            return;
        if (!hooks_.sendMessage(call, text)) {
            clearAfterFailure(call, step);
            failed();
        } else if (PeerState* q = findPeer(call)) {
            q->autoDeadlineMs = hooks_.nowMs() + stepWaitMs();
        }
        return;
    }
}

void AutoResponder::clearAfterFailure(const QString& call, Step step)
{
    PeerState* p = findPeer(call);
    if (!p)
        return;
    // Clearing the wait leaves the session to end by its deadline. A message that was not sent
    // also clears autoMessageSent, so a later text can bring one again.
    p->autoAwaiting = false;
    if (step == Step::ModeProposal)
        p->autoAwaitModeAck = false;
    if (step == Step::Message) {
        p->autoAwaitReport = false;
        p->autoMessageSent = false;
    }
}

void AutoResponder::failed()
{
    hooks_.statusMessage(transmissionFailedText());
}

// --- Transmit modes ---

void AutoResponder::applyModeChange(const QString& call, const QString& text, const MessageId& id)
{
    const TxModeBytes current = hooks_.txMode();
    const TxModeBytes asked = modeFromChangeCommand(text, current);
    PeerState& p = peers_.peer(call);
    // Saved only once, so a later revert returns to the mode we had before the first change.
    if (!p.modeSaved) {
        p.savedSpeed = current.speed;
        p.savedBand = current.band;
        p.savedFec = current.fec;
        p.modeSaved = true;
    }
    // The correspondent is switched before the acknowledgement goes out, and the revert guard is
    // armed last.
    hooks_.changePeerTxMode(call, asked);
    hooks_.sendAck(call, id);
    hooks_.armModeRevert(call);
}

bool AutoResponder::recommendPeerMode(const QString& call, QString* text)
{
    const PeerState* p = findPeer(call);
    if (!p || !text)
        return false;
    TxModeBytes mode;
    QString command;
    const bool haveText = recommendModeCommand(p->reportedSnr, hooks_.lastWeakTones(),
                                               hooks_.lastDataTones(), &mode, &command);
    // The correspondent's mode is set from the recommendation even when no command text results.
    // Only the return value tells whether a proposal can go out.
    hooks_.changePeerTxMode(call, mode);
    *text = command;
    return haveText;
}

} // namespace movra
