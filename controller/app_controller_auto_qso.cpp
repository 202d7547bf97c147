// The controller's automatic contact (the calling side), the pairing operations that open and
// drop a session, and the operator's general stop.
#include "app_controller.h"

#include "app_settings.h"
#include "auto_qso_machine.h"
#include "callsign_rules.h"
#include "transmit_checks.h"

#include <QTimer>

namespace movra {

// --- Pairing ---

void AppController::startPairing(const QString& call)
{
    // A session that is already establishing or reporting with this call is left untouched, so a
    // repeated request neither restarts it nor moves its deadline.
    const PeerState* existing = peers_->findPeer(call);
    if (existing && (existing->status == PairStatus::Establishing || existing->status == PairStatus::Report))
        return;
    PeerState& peer = peers_->peer(call);
    // Wipes whatever an earlier session left for this call before marking this side as the one
    // that opened it.
    peer = PeerState{};
    peer.initiator = true;
    // The deadline is measured on the controller's elapsed clock. For example, at 10000 ms elapsed
    // it falls at 10000 + kEstablishMs.
    peer.deadlineMs = elapsed_.elapsed() + PeerSessions::kEstablishMs;
    peers_->setPairStatus(call, PairStatus::Establishing);
}

void AppController::cancelPairing(const QString& call)
{
    // Only a session still being established can be cancelled; one in Report or End keeps its
    // state.
    const PeerState* existing = peers_->findPeer(call);
    if (!existing || existing->status != PairStatus::Establishing)
        return;
    // The state is reset directly rather than through setPairStatus, so the change to None is
    // announced here by hand.
    peers_->peer(call) = PeerState{};
    emit pairStatusChanged(call, PairStatus::None);
}

void AppController::endPairing(const QString& call)
{
    peers_->setPairStatus(call, PairStatus::End);
}

// --- Automatic contact ---

AutoQsoMachine& AppController::autoQso()
{
    // The machine and its single-shot timer are built once, on first use; later calls return the
    // same instance.
    if (autoQso_)
        return *autoQso_;
    autoQsoTimer_ = new QTimer(this);
    autoQsoTimer_->setSingleShot(true);
    connect(autoQsoTimer_, &QTimer::timeout, this, &AppController::onAutoQsoTimeout);

    AutoQsoHooks h;
    // hasPeer is checked first, so an unknown call yields nullptr instead of going through peer().
    h.findPeer = [this](const QString& call) -> PeerState* {
        return peers_->hasPeer(call) ? &peers_->peer(call) : nullptr;
    };
    h.resetPeer = [this](const QString& call) { peers_->peer(call) = PeerState{}; };
    h.schedule = [this](std::function<void()> step, std::function<void()> onDrop) {
        scheduleAction(std::move(step), std::move(onDrop));
    };
    h.clearQueue = [this] { clearDeferredActions(); };
    h.sendConnectQuery = [this](const QString& call) {
        // The fields asked for come from the settings at send time, not from when the machine was
        // built.
        return sendQuery(call, settings_.autoQueryFieldKeys(), true);
    };
    h.sendReport = [this](const QString& call) {
        return sendReport(call, false, nullptr, QString(), false);
    };
    h.sendMessage = [this](const QString& call, const QString& text) { return sendMessage(call, text); };
    h.sendCommand = [this](const QString& call, const QString& command) {
        // As a query, so a letter the peer asked for goes out as the answer to that request.
        return sendCommand(call, command, QString(), 1, true, nullptr);
    };
    h.recommendPeerMode = [this](const QString& call, QString* text) {
        return recommendPeerMode(call, text);
    };
    h.startPairing = [this](const QString& call) { startPairing(call); };
    h.cancelPairing = [this](const QString& call) { cancelPairing(call); };
    h.startTimer = [this](int ms) { autoQsoTimer_->start(ms); };
    h.stopTimer = [this] { autoQsoTimer_->stop(); };
    // The options are read each time the machine asks, so changes to the automatic-contact
    // settings reach a running machine.
    h.options = [this] {
        return AutoQsoOptions{autoQsoFull(), autoQsoWithMessage(), autoQsoMessageText(),
                              settings_.sessionTimeoutSec()};
    };
    h.statusMessage = [this](const QString& text) { emit statusMessage(text); };
    h.activeChanged = [this](bool active) { emit autoQsoActiveChanged(active); };
    // A service task is tied to its own transmission and reported when that ends, so only the
    // visibility asked for the next transmission is left to forget.
    h.stopped = [this] { nextTxVisibility_.clear(); };
    AutoQsoTimings timings;
    timings.firstStepsMs = options_.timings.autoQsoFirstStepsMs;
    timings.modeChangeMs = options_.timings.autoQsoModeChangeMs;
    // The hooks are moved into the machine, which drives the controller only through them and the
    // timer.
    autoQso_ = std::make_unique<AutoQsoMachine>(std::move(h), timings);
    return *autoQso_;
}

void AppController::startAutoQso(const QString& callGiven)
{
    // Checks run on the normalized call, while the error message quotes the operator's trimmed
    // input.
    const QString call = normalizeTxRecipient(callGiven);
    // Nothing starts without a target and an own callsign, or while the station only listens.
    if (call.isEmpty() || myCallsign_.isEmpty() || listenOnly_)
        return;
    // Refused before anything is sent: a target no frame can carry would only time out.
    if (callsignPatternKind(call) != 0 || !isValidTxRecipient(call)) {
        emit statusMessage(tr("AUTO QSO: invalid callsign %1").arg(callGiven.trimmed()));
        return;
    }
    // This is the only entry point shown that creates the machine; the wrappers below do nothing
    // until it exists.
    autoQso().start(call);
}

void AppController::stopAutoQso()
{
    if (autoQso_)
        autoQso_->stop();
}

void AppController::finishAutoQso()
{
    if (autoQso_)
        autoQso_->finish();
}

void AppController::handleAutoQso(const ModemEvent& event)
{
    if (autoQso_)
        autoQso_->handleFrame(event);
}

void AppController::onAutoQsoTimeout()
{
    if (autoQso_)
        autoQso_->onTimeout();
}

bool AppController::stopActivity()
{
    // The state is read before stopping, because stopping changes it.
    const bool wasRunning = autoQsoActive();
    if (wasRunning)
        stopAutoQso();
    // Returns true if either an automatic contact or a transmission was stopped, and false if
    // there was nothing to stop.
    if (transmitting_) {
        stopTransmission();
        return true;
    }
    return wasRunning;
}

bool AppController::autoQsoActive() const
{
    // Reports false before the machine has ever been created.
    return autoQso_ && autoQso_->isActive();
}

QString AppController::autoQsoCall() const
{
    return autoQso_ ? autoQso_->call() : QString();
}

int AppController::autoQsoStep() const
{
    return autoQso_ ? autoQso_->step() : 0;
}

bool AppController::autoQsoFull() const
{
    return settings_.autoQsoFull();
}

bool AppController::autoQsoWithMessage() const
{
    return settings_.autoQsoMessage();
}

QString AppController::autoQsoMessageText() const
{
    return settings_.autoQsoText();
}

} // namespace movra
