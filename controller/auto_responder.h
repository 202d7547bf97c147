// The station's automatic answers to the frames it decodes: the answer to a query, the
// acknowledgement of a version, wait or end request, a correspondent's mode change, a report in
// return for a report or a text, the hand-over of a query to everybody, and the called side of
// an automatic contact (our report, an optional mode proposal, our message and "Q 73").
// Plain C++: the owner passes in its settings, the correspondents' sessions and hooks to its
// senders and deferred-step queue, so the answers run in tests without a station.
//
// Every answer goes out through the owner's deferred-step queue and checks its preconditions
// again when it runs. A step of an automatic contact sets the session's time-out when it is
// queued, and a step dropped unrun clears the session's waiting flags, so the session ends by
// its time-out rather than waiting for ever.
#pragma once

#include "mode_change.h"
#include "modem_event.h"
#include "peer_sessions.h"

#include <QString>

#include <functional>

class AppSettings;

namespace movra {

// What the responder asks of its owner; every member must be set.
struct AutoResponderHooks {
    std::function<qint64()> nowMs;        // the controller's elapsed clock
    std::function<bool()> listenOnly;     // this station must not transmit
    std::function<QString()> myCallsign;
    std::function<bool()> autoQsoRunning; // this station's own automatic contact runs
    // Runs step now when the channel is free, else queues it; onDrop runs instead of a step
    // that is dropped unrun.
    std::function<void(std::function<void()> step, std::function<void()> onDrop)> schedule;
    // A query to everybody that is to be answered in a random slot.
    std::function<void(const ModemEvent& event)> scheduleBroadcastAnswer;
    // Senders; each returns true when the transmission was accepted.
    std::function<bool(const QString& call)> sendQueryAnswer; // automatic fields, newest '?'
    std::function<bool(const QString& call)> sendReport;      // unsolicited report
    std::function<bool(const QString& call, const QString& command)> sendCommand;
    std::function<bool(const QString& call, const QString& text)> sendMessage;
    std::function<bool(const QString& call, const MessageId& id)> sendAck; // positive
    // Sets the correspondent's transmit mode (it becomes the current one) and notes it.
    std::function<void(const QString& call, TxModeBytes mode)> changePeerTxMode;
    // The controller's transmit mode.
    std::function<TxModeBytes()> txMode;
    // Weak and data tones of the last frame decoded without error.
    std::function<int()> lastWeakTones;
    std::function<int()> lastDataTones;
    // (Re)starts the revert guard of call's mode change.
    std::function<void(const QString& call)> armModeRevert;
    std::function<void(const QString& text)> statusMessage;
};

class AutoResponder {
public:
    // How long the called side waits for the acknowledgement of its mode proposal.
    static constexpr qint64 kModeAckWaitMs = 60000;

    AutoResponder(AppSettings& settings, PeerSessions& peers, AutoResponderHooks hooks);

    // One decoded frame, after the session bookkeeping has seen it.
    void handleFrame(const ModemEvent& event);
    // The called side of an automatic contact; true when it took charge of the frame.
    bool handleAutoQsoFrame(const ModemEvent& event);
    // A correspondent's 'B' command: saves our mode once, switches the correspondent to the
    // mode asked for, acknowledges id and arms the revert guard.
    void applyModeChange(const QString& call, const QString& text, const MessageId& id);
    // Switches call to the mode recommended for it and writes the 'B' command text; false when
    // call has no session record or no text results.
    bool recommendPeerMode(const QString& call, QString* text);

private:
    // The four steps of the called side of an automatic contact.
    enum class Step { Report, End, ModeProposal, Message };

    PeerState* findPeer(const QString& call);
    // The time after our later steps: the session time-out, at least 1 s.
    qint64 stepWaitMs() const;
    qint64 maxQueueWaitMs() const;
    // Queues one step of the automatic contact with call; its deadline covers the wait in the
    // queue, and a drop clears the flags the step would have cleared on a refusal.
    void scheduleStep(const QString& call, Step step, const QString& text = QString());
    void runStep(const QString& call, Step step, const QString& text);
    void clearAfterFailure(const QString& call, Step step);
    void failed();
    // The answers outside an automatic contact.
    void answerRequest(const QString& call, QChar letter);
    void answerCommand(const QString& call, QChar letter, const QString& text, const ModemEvent& event);

    AppSettings& settings_;
    PeerSessions& peers_;
    AutoResponderHooks hooks_;
};

} // namespace movra
