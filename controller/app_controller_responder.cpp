// The controller's side of the auto-responder: the responder's hooks, answers to queries sent
// to everybody in random slots, and the revert guards of correspondents' mode changes.
#include "app_controller.h"

#include "app_settings.h"
#include "receive_words.h"

#include <QRandomGenerator>
#include <QTimer>

#include <limits>

namespace movra {

AutoResponder& AppController::autoResponder()
{
    // The responder is created on first use and reused after that; it holds *peers_, so it may
    // only be first reached once connectReceivePath has built the sessions.
    if (responder_)
        return *responder_;
    AutoResponderHooks h;
    h.nowMs = [this] { return elapsed_.elapsed(); };
    h.listenOnly = [this] { return listenOnly_; };
    h.myCallsign = [this] { return myCallsign_; };
    h.autoQsoRunning = [this] { return autoQsoRunning_; };
    h.schedule = [this](std::function<void()> step, std::function<void()> onDrop) {
        scheduleAction(std::move(step), std::move(onDrop));
    };
    h.scheduleBroadcastAnswer = [this](const ModemEvent& event) { scheduleBroadcastAnswer(event); };
    // The automatic query answer selects the asked fields with autoOnly set, while sendReport
    // sends the full profile without answering anything.
    h.sendQueryAnswer = [this](const QString& call) { return sendReport(call, true, nullptr, QString(), true); };
    h.sendReport = [this](const QString& call) { return sendReport(call, false, nullptr, QString(), false); };
    h.sendCommand = [this](const QString& call, const QString& command) {
        // Commands from the responder use dialogue value 1 and may answer a matching pending
        // request.
        return sendCommand(call, command, QString(), 1, true, nullptr);
    };
    h.sendMessage = [this](const QString& call, const QString& text) { return sendMessage(call, text); };
    h.sendAck = [this](const QString& call, const MessageId& id) { return sendAck(call, true, &id); };
    h.changePeerTxMode = [this](const QString& call, TxModeBytes mode) {
        changePeerTxMode(call, mode.fec, mode.speed, mode.band);
    };
    h.txMode = [this] { return TxModeBytes{txFec_, txSpeed_, txBand_}; };
    h.lastWeakTones = [this] { return lastWeakTones_; };
    h.lastDataTones = [this] { return lastDataTones_; };
    h.armModeRevert = [this](const QString& call) { armModeRevert(call); };
    h.statusMessage = [this](const QString& text) { emit statusMessage(text); };
    responder_ = std::make_unique<AutoResponder>(settings_, *peers_, std::move(h));
    return *responder_;
}

void AppController::handleAutoResponder(const ModemEvent& event)
{
    autoResponder().handleFrame(event);
}

void AppController::applyModeChange(const QString& call, const QString& text, const MessageId& id)
{
    autoResponder().applyModeChange(call, text, id);
}

bool AppController::recommendPeerMode(const QString& call, QString* text)
{
    return autoResponder().recommendPeerMode(call, text);
}

// --- Answers to queries sent to everybody ---

void AppController::scheduleBroadcastAnswer(const ModemEvent& event)
{
    // Frames without a sender are never answered.
    const QString sender = text8(event.from);
    if (sender.isEmpty())
        return;
    // The key ties an answer to one sender and message id, so a repeated broadcast is answered at
    // most once.
    const QString key = broadcastKey(sender, event.messageId);
    // A key forgotten by the bounded set may still have its answer waiting.
    if (broadcastAnswerTimers_.contains(key) || !answeredBroadcasts_.admit(key))
        return;
    const int timeoutSec = settings_.broadcastReplyTimeoutSec();
    const qint64 window = broadcastWindowMs(timeoutSec, event.text);
    // One generator is created and reused, seeded from options_.randomSeed when it is nonzero and
    // from system entropy otherwise, so a fixed seed repeats the slot sequence.
    if (!slotRandom_) {
        const quint32 seed = options_.randomSeed ? options_.randomSeed : QRandomGenerator::system()->generate();
        slotRandom_ = std::make_unique<QRandomGenerator>(seed);
    }
    // The delay is a random slot within the window that broadcastWindowMs derives from the
    // time-out and the query text.
    const qint64 delay = broadcastDelayMs(broadcastSlotCount(window), options_.timings.broadcastSlotMs, *slotRandom_);
    // The answer may be retried until the whole reply time-out has passed, not only the window.
    broadcastAnswerDeadlines_[key] = elapsed_.elapsed() + qint64(timeoutSec) * 1000;
    auto* timer = new QTimer(this);
    // Named so that the slot it waits for can be read off it.
    timer->setObjectName(QStringLiteral("broadcastAnswerTimer"));
    timer->setSingleShot(true);
    broadcastAnswerTimers_[key] = timer;
    connect(timer, &QTimer::timeout, this, [this, key, sender, timer] { tryBroadcastAnswer(key, sender, timer); });
    // QTimer takes an int, so a longer delay is clamped to its maximum.
    timer->start(int(qMin<qint64>(delay, std::numeric_limits<int>::max())));
}

void AppController::tryBroadcastAnswer(const QString& key, const QString& sender, QTimer* timer)
{
    // A key without a deadline reads as 0 and is always dropped here.
    if (broadcastAnswerDeadlines_.value(key, 0) < elapsed_.elapsed()) {
        forgetBroadcastAnswer(key, timer);
        return;
    }
    // On a busy channel the attempt is retried one slot later, until the deadline passes.
    if (isChannelBusy()) {
        timer->start(options_.timings.broadcastSlotMs);
        return;
    }
    forgetBroadcastAnswer(key, timer);
    // The report goes out only if the sender's '?' request is still pending when the action runs;
    // if it was answered meanwhile, nothing is sent.
    scheduleAction([this, sender] {
        if (peers_->lastPendingRequestOf(sender, '?'))
            sendReport(sender, true, nullptr, QString(), true);
    });
}

void AppController::forgetBroadcastAnswer(const QString& key, QTimer* timer)
{
    broadcastAnswerDeadlines_.remove(key);
    // The map entry is removed only when it still points at this timer, so a newer timer under the
    // same key is kept.
    if (broadcastAnswerTimers_.value(key) == timer)
        broadcastAnswerTimers_.remove(key);
    timer->deleteLater();
}

// --- Revert guards of mode changes ---

void AppController::armModeRevert(const QString& call)
{
    // Each call has one reusable timer; arming again restarts the full revert interval.
    QTimer* timer = modeRevertTimers_.value(call);
    if (!timer) {
        timer = new QTimer(this);
        timer->setObjectName(QStringLiteral("modeRevertTimer ") + call);
        timer->setSingleShot(true);
        connect(timer, &QTimer::timeout, this, [this, call] { revertPeerMode(call); });
        modeRevertTimers_.insert(call, timer);
    }
    timer->start(options_.timings.modeRevertMs);
}

void AppController::revertPeerMode(const QString& call)
{
    // The timer is released first, so a revert never runs twice from the same arming.
    cancelModeRevert(call);
    if (!peers_->hasPeer(call))
        return;
    PeerState& p = peers_->peer(call);
    // Without a saved mode there is nothing to go back to.
    if (!p.modeSaved)
        return;
    // The flag is cleared before the change, so a later revert of the same call does nothing.
    p.modeSaved = false;
    const quint8 fec = p.savedFec;
    const quint8 speed = p.savedSpeed;
    const quint8 band = p.savedBand;
    changePeerTxMode(call, fec, speed, band);
    emit sessionEvent(call, QStringLiteral("mode"), QStringLiteral("revert"));
}

void AppController::cancelModeRevert(const QString& call)
{
    // take() removes the entry, and deleteLater is needed because this also runs inside the
    // timer's own timeout through revertPeerMode.
    if (QTimer* timer = modeRevertTimers_.take(call)) {
        timer->stop();
        timer->deleteLater();
    }
}

} // namespace movra
