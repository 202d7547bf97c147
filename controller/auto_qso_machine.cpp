// The calling side of an automatic contact.
#include "auto_qso_machine.h"

#include "receive_words.h"

#include <QCoreApplication>

#include <algorithm>

namespace movra {

namespace {

// Translation context for this machine's status texts, passed to QCoreApplication::translate in
// onTimeout and fail.
const char* const kContext = "movra::AppController";

// The 8-byte reference id of an acknowledgement frame; false when it carries none.
bool referenceOf(const ModemEvent& event, MessageId* ref)
{
    // A frame with no binary part cannot carry a reference, so the TLV lookup is skipped.
    if (event.binary.empty())
        return false;
    return movra_modem_tlv_get_ref_id(event.binary.data(), event.binary.size(), ref->data())
           == MOVRA_MODEM_OK;
}

// What a frame of the called station means to the machine.
struct FrameMeaning {
    // Set only for an acknowledgement (class 2, dlg 2) whose reference matches the peer's stored
    // query id.
    bool ackQuery = false;
    bool ackMode = false;
    bool ackEnd = false;
    bool gotReport = false;
    bool peerModeRequest = false;
    bool isText = false;
};

// Acknowledgements and reports are exclusive. A class 2, dlg 2 frame with a reference only counts
// as an acknowledgement. One without a reference falls to the report test, where an 'R' command
// still counts because dlg 2 is not 1.
FrameMeaning meaningOf(const ModemEvent& event, const PeerState& peer, bool isCmd, QChar letter)
{
    FrameMeaning m;
    MessageId ref{};
    if (event.msgClass == 2 && event.dlg == 2 && referenceOf(event, &ref)) {
        m.ackQuery = peer.queryId.matches(ref);
        m.ackMode = peer.modeChangeId.matches(ref);
        m.ackEnd = peer.endId.matches(ref);
    } else if (event.msgClass == 2 && event.dlg != 1 && isCmd && letter == QLatin1Char('R')) {
        m.gotReport = true;
    }
    // A 'B' command counts as a mode request from the peer unless it comes in an acknowledgement
    // dialog (dlg 2).
    m.peerModeRequest = isCmd && letter == QLatin1Char('B') && event.dlg != 2;
    m.isText = event.msgClass == 0;
    return m;
}

} // namespace

AutoQsoMachine::AutoQsoMachine(AutoQsoHooks hooks, AutoQsoTimings timings)
    : hooks_(std::move(hooks)), timings_(timings)
{
}

int AutoQsoMachine::stepTimeoutMs() const
{
    // Worked in 64 bits so a large seconds value cannot overflow before the cast, and held to at
    // least one second. For example, 0 gives 1000 and 45 gives 45000.
    return int(std::max<qint64>(1000, qint64(hooks_.options().sessionTimeoutSec) * 1000));
}

QString AutoQsoMachine::messageToSend() const
{
    const AutoQsoOptions o = hooks_.options();
    // A text of only spaces counts as no message, but a real one is sent untrimmed.
    return o.withMessage && !o.messageText.trimmed().isEmpty() ? o.messageText : QString();
}

// --- Start, stop and finish ---

void AutoQsoMachine::start(const QString& call)
{
    // A running contact is stopped in full first, so its peer flags are cleared and its pairing is
    // cancelled before the new call takes over.
    if (active_)
        stop();
    hooks_.clearQueue();
    hooks_.resetPeer(call);
    active_ = true;
    call_ = call;
    step_ = Called;
    actionPending_ = false;
    // The run counter marks every step queued before this point as stale, so stillAt and
    // sendQueryStep drop them.
    const quint64 run = ++run_;
    hooks_.activeChanged(true);
    // Running from the start: a query step dropped from the queue ends in the time-out.
    hooks_.startTimer(timings_.firstStepsMs);
    hooks_.startPairing(call);
    hooks_.schedule([this, call, run] { sendQueryStep(call, run); }, {});
}

void AutoQsoMachine::stop()
{
    if (!active_)
        return;
    // endRun comes before the hooks, so a hook that checks the machine already sees it inactive
    // with the timer stopped.
    const QString call = endRun();
    hooks_.activeChanged(false);
    hooks_.clearQueue();
    clearPeerAutomation(call);
    hooks_.stopped();
    hooks_.cancelPairing(call);
}

// Unlike stop, a finish keeps the queue and the pairing and reports no stop. It is the successful
// end, reached by a 'Q' from the peer, an acknowledged end, or contactCompleted.
void AutoQsoMachine::finish()
{
    if (!active_)
        return;
    const QString call = endRun();
    clearPeerAutomation(call);
    hooks_.activeChanged(false);
}

QString AutoQsoMachine::endRun()
{
    const QString call = call_;
    active_ = false;
    call_.clear();
    step_ = Called;
    actionPending_ = false;
    hooks_.stopTimer();
    return call;
}

void AutoQsoMachine::onTimeout()
{
    if (!active_)
        return;
    // Stopped before the message is sent, so the timeout text comes after the stopped hook.
    stop();
    hooks_.statusMessage(QCoreApplication::translate(kContext, "AUTO QSO: timeout"));
}

void AutoQsoMachine::contactCompleted(const QString& call)
{
    if (active_ && call.compare(call_, Qt::CaseInsensitive) == 0)
        finish();
}

void AutoQsoMachine::fail()
{
    hooks_.statusMessage(QCoreApplication::translate(kContext, "AUTO QSO: transmission failed"));
    stop();
}

void AutoQsoMachine::clearPeerAutomation(const QString& call)
{
    if (PeerState* peer = hooks_.findPeer(call)) {
        peer->autoAnswer = false;
        peer->autoAwaiting = false;
        peer->autoAwaitModeAck = false;
        peer->autoAwaitReport = false;
    }
}

// --- Frames of the called station ---

void AutoQsoMachine::handleFrame(const ModemEvent& event)
{
    const QString sender = text8(event.from);
    // Calls are compared case-insensitively here and everywhere the machine checks call_.
    if (!active_ || sender.compare(call_, Qt::CaseInsensitive) != 0)
        return;
    const QString text = text8(event.text).trimmed();
    const bool isCmd = event.msgClass == 2 && isCommandText(text);
    const QChar letter = isCmd ? text.at(0) : QChar();
    // A 'Q' from the peer ends the contact at any step, even while a step of ours waits in the
    // queue.
    if (isCmd && letter == QLatin1Char('Q') && event.dlg != 2) {
        finish();
        return;
    }
    PeerState* peer = hooks_.findPeer(sender);
    // While a scheduled step is pending, frames from the peer are ignored, so a repeated frame
    // cannot queue the same step twice.
    if (actionPending_ || !peer)
        return;
    peer->autoAwaiting = false;
    const FrameMeaning m = meaningOf(event, *peer, isCmd, letter);
    // The request is only recorded: afterReports reads it to skip proposing a mode, and the step
    // does not advance.
    if (m.peerModeRequest) {
        peer->peerModeRequested = true;
        return;
    }
    const int timeoutMs = stepTimeoutMs();
    const QString message = messageToSend();
    const QString call = call_;
    // ClosingReport has no case, so once it is reached only contactCompleted, a 'Q' or the
    // time-out ends the contact.
    switch (step_) {
    case Called:
        if (m.ackQuery || m.gotReport)
            scheduleStep([this, call] { sendFirstReport(call); });
        break;
    case ReportSent:
        if (m.gotReport) {
            const AutoQsoOptions options = hooks_.options();
            scheduleStep([this, call, options, message] { afterReports(call, options, message); });
        }
        break;
    case ModeProposed:
        if (m.ackMode) {
            // Restarted, not stopped: the step may wait in the queue, and if it is dropped
            // there the time-out still ends the contact.
            hooks_.startTimer(timeoutMs);
            scheduleStep([this, call, message, timeoutMs] {
                sendMessageOrEnd(call, message, timeoutMs);
            });
        }
        break;
    case MessageSent:
        if (m.isText)
            scheduleStep([this, call, timeoutMs] { sendClosingReport(call, timeoutMs); });
        else if (m.gotReport || m.ackQuery)
            scheduleStep([this, call, timeoutMs] { sendEnd(call, timeoutMs); });
        break;
    case EndSent:
        if (m.ackEnd)
            finish();
        break;
    default:
        break;
    }
}

// --- Step actions ---

void AutoQsoMachine::scheduleStep(std::function<void()> action)
{
    // The call, step and run are captured now. The action runs only if the machine is still at all
    // three when the queue gets to it.
    const QString call = call_;
    const int step = step_;
    const quint64 run = run_;
    actionPending_ = true;
    hooks_.schedule(
        [this, call, step, run, action = std::move(action)] {
            // Both the run and the drop callbacks clear the flag only for the current run, so a
            // stale callback cannot unblock a newer contact.
            if (run == run_)
                actionPending_ = false;
            if (stillAt(call, step, run))
                action();
        },
        [this, run] {
            if (run == run_)
                actionPending_ = false;
        });
}

bool AutoQsoMachine::stillAt(const QString& call, int step, quint64 run) const
{
    return active_ && run == run_ && step_ == step && call_.compare(call, Qt::CaseInsensitive) == 0;
}

void AutoQsoMachine::awaitAt(const QString& call, int step, int timeoutMs)
{
    if (PeerState* peer = hooks_.findPeer(call))
        peer->autoAwaiting = true;
    // Setting the step and restarting the timer together means each sent step gets its own full
    // time-out.
    step_ = step;
    hooks_.startTimer(timeoutMs);
}

void AutoQsoMachine::sendQueryStep(const QString& call, quint64 run)
{
    // This step is queued directly, not through scheduleStep, so the run and call are checked
    // here. No step check is needed because nothing else runs before it.
    if (!active_ || run != run_ || call_.compare(call, Qt::CaseInsensitive) != 0)
        return;
    if (!hooks_.sendConnectQuery(call)) {
        fail();
        return;
    }
    awaitAt(call, Called, timings_.firstStepsMs);
}

void AutoQsoMachine::sendFirstReport(const QString& call)
{
    if (!hooks_.sendReport(call)) {
        fail();
        return;
    }
    awaitAt(call, ReportSent, timings_.firstStepsMs);
}

void AutoQsoMachine::afterReports(const QString& call, const AutoQsoOptions& options,
                                  const QString& message)
{
    const PeerState* peer = hooks_.findPeer(call);
    if (options.full && !(peer && peer->peerModeRequested)) {
        startAutoQsoModeChange(call);
        return;
    }
    // Uses the timeout from the captured options, with the same at-least-one-second rule as
    // stepTimeoutMs.
    sendMessageOrEnd(call, message, int(std::max<qint64>(1000, qint64(options.sessionTimeoutSec) * 1000)));
}

void AutoQsoMachine::startAutoQsoModeChange(const QString& call)
{
    QString text;
    if (!hooks_.recommendPeerMode(call, &text)) {
        fail();
        return;
    }
    // The step is set before scheduling, so scheduleStep captures ModeProposed and the queued send
    // passes stillAt.
    step_ = ModeProposed;
    scheduleStep([this, call, text] {
        if (!hooks_.sendCommand(call, text)) {
            fail();
            return;
        }
        awaitAt(call, ModeProposed, timings_.modeChangeMs);
    });
}

void AutoQsoMachine::sendMessageOrEnd(const QString& call, const QString& message, int timeoutMs)
{
    if (!message.isEmpty()) {
        if (!hooks_.sendMessage(call, message)) {
            fail();
            return;
        }
        if (PeerState* peer = hooks_.findPeer(call))
            peer->autoMessageSent = true;
        awaitAt(call, MessageSent, timeoutMs);
        return;
    }
    // With no message to send, the contact goes straight to its end command.
    if (!hooks_.sendCommand(call, QStringLiteral("Q 73"))) {
        fail();
        return;
    }
    awaitAt(call, EndSent, timeoutMs);
}

void AutoQsoMachine::sendClosingReport(const QString& call, int timeoutMs)
{
    if (!hooks_.sendReport(call)) {
        fail();
        return;
    }
    if (PeerState* peer = hooks_.findPeer(call))
        peer->autoEndSent = true;
    // Nothing advances from ClosingReport in handleFrame, so this wait ends by completion, a 'Q'
    // or the time-out.
    awaitAt(call, ClosingReport, timeoutMs);
}

void AutoQsoMachine::sendEnd(const QString& call, int timeoutMs)
{
    if (!hooks_.sendCommand(call, QStringLiteral("Q 73"))) {
        fail();
        return;
    }
    awaitAt(call, EndSent, timeoutMs);
}

} // namespace movra
