// The calling side of an automatic contact: one step machine that calls a station with a
// connection query, exchanges signal reports, optionally proposes a transmit mode and sends a
// prepared message, and closes with "Q 73". It advances on the called station's frames and sends
// every step through the owner's deferred-step queue. Plain C++: the owner passes in its peer
// records, queue, senders, step timer and options, so the machine runs in tests without a
// station.
//
// The step timer runs from the start until the machine ends, also while a step waits in the
// queue: a step that is dropped unrun (busy channel past the longest wait, or an emptied queue)
// clears the pending mark and the time-out ends the contact instead of leaving it hanging.
#pragma once

#include "modem_event.h"
#include "peer_records.h"

#include <QString>

#include <functional>

namespace movra {

// The operator's choices for an automatic contact, read each time they are needed.
struct AutoQsoOptions {
    bool full = false;         // propose a transmit mode after the reports
    bool withMessage = false;  // send a message during the contact
    QString messageText;       // that message (sent untrimmed)
    int sessionTimeoutSec = 600;
};

// Step time-outs that do not come from the settings, in ms.
struct AutoQsoTimings {
    int firstStepsMs = 120000; // after the query and after our first report
    int modeChangeMs = 60000;  // after our mode-change command
};

// What the machine asks of its owner; every member must be set.
struct AutoQsoHooks {
    // The callsign's record, or null when it has none (none is created).
    std::function<PeerState*(const QString& call)> findPeer;
    // Resets the callsign's record to a fresh one, creating it when absent.
    std::function<void(const QString& call)> resetPeer;
    // Runs step now when the channel is free, else queues it; onDrop runs instead of a step
    // that is dropped unrun.
    std::function<void(std::function<void()> step, std::function<void()> onDrop)> schedule;
    // Empties the deferred-step queue.
    std::function<void()> clearQueue;
    // Senders; each returns true when the transmission was accepted.
    std::function<bool(const QString& call)> sendConnectQuery; // query with "P=T"
    std::function<bool(const QString& call)> sendReport;       // unsolicited report
    std::function<bool(const QString& call, const QString& text)> sendMessage;
    std::function<bool(const QString& call, const QString& command)> sendCommand;
    // Switches the peer to the recommended mode and writes the mode-change command text;
    // false when there is none.
    std::function<bool(const QString& call, QString* text)> recommendPeerMode;
    // Session operations.
    std::function<void(const QString& call)> startPairing;
    std::function<void(const QString& call)> cancelPairing;
    // The step timer (single-shot): (re)start with ms, or stop.
    std::function<void(int ms)> startTimer;
    std::function<void()> stopTimer;
    std::function<AutoQsoOptions()> options;
    std::function<void(const QString& text)> statusMessage;
    std::function<void(bool active)> activeChanged;
    // Extra clean-up of the owner when the operator or a failure stops the contact.
    std::function<void()> stopped;
};

class AutoQsoMachine {
public:
    // Steps of the machine, by what was last sent.
    enum Step {
        Called = 0,       // our query with "P=T"
        ReportSent = 1,   // our report
        ModeProposed = 2, // our mode-change command
        MessageSent = 3,  // our message
        EndSent = 4,      // our "Q 73"
        ClosingReport = 5 // our report after the peer's text; the peer closes
    };

    AutoQsoMachine(AutoQsoHooks hooks, AutoQsoTimings timings = {});

    // Starts a contact with call (stopping a running one first); the caller has checked that
    // this station may transmit.
    void start(const QString& call);
    // Operator stop, refused transmission or time-out: ends the contact, empties the queue
    // and drops a session still being established. Nothing when idle.
    void stop();
    // The contact is complete: ends the machine, leaving the queue and the session alone.
    // Nothing when idle.
    void finish();
    // One decoded frame; only the called station's frames count (any letter case).
    void handleFrame(const ModemEvent& event);
    // The step timer ran out.
    void onTimeout();
    // A contact with call (any letter case) was completed by the session bookkeeping.
    void contactCompleted(const QString& call);

    bool isActive() const { return active_; }
    QString call() const { return call_; }
    int step() const { return step_; }
    bool actionPending() const { return actionPending_; }

private:
    // Leaves the running state and stops the step timer; returns the call it was with.
    QString endRun();
    // Time of the steps after the first two: the session time-out, at least 1 s.
    int stepTimeoutMs() const;
    // The message when the option is on and its text is not blank; else empty.
    QString messageToSend() const;
    // Queues a step action for the current step; it runs only while this contact is still at
    // that step, and a drop clears the pending mark.
    void scheduleStep(std::function<void()> action);
    // Still running this contact with call at step.
    bool stillAt(const QString& call, int step, quint64 run) const;
    void fail();
    void clearPeerAutomation(const QString& call);
    // Marks the peer as awaiting an answer, moves to step and restarts the timer.
    void awaitAt(const QString& call, int step, int timeoutMs);
    // The steps.
    void sendQueryStep(const QString& call, quint64 run);
    void sendFirstReport(const QString& call);
    void afterReports(const QString& call, const AutoQsoOptions& options, const QString& message);
    void startAutoQsoModeChange(const QString& call);
    void sendMessageOrEnd(const QString& call, const QString& message, int timeoutMs);
    void sendClosingReport(const QString& call, int timeoutMs);
    void sendEnd(const QString& call, int timeoutMs);

    AutoQsoHooks hooks_;
    AutoQsoTimings timings_;
    bool active_ = false;
    QString call_;
    int step_ = Called;
    bool actionPending_ = false;
    // Counts starts, so a step of an earlier contact with the same callsign does nothing.
    quint64 run_ = 0;
};

} // namespace movra
