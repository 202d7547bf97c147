// One-at-a-time sender of device commands: coalescing by key, priority placement, a gap
// after commands that expect no answer and a time-out for those that do. Never retries.
#pragma once

#include <QByteArray>
#include <QList>

#include <functional>

class QTimer;

namespace movra {

// Sends the commands of one device link one at a time. The owner writes the bytes (send
// hook), learns each outcome (result hook) and lends a single-shot timer whose timeout it
// connects to onTimeout. Lives on its owner's thread; no locks.
class CommandQueue {
public:
    // One command waiting or in flight.
    struct Item {
        QByteArray data;           // command bytes, handed to the send hook unchanged
        qint32 key = 0;            // coalescing key: a newer waiting item replaces an equal one
        qint32 noReply = 1;        // non-zero: no answer expected, completes after the gap
        qint32 timeoutMs = 0;      // reply time-out; 0 or less takes the queue's default
        bool reportFailure = true; // the owner shows a failure of this item to the user
        bool priority = false;     // overtakes the unreported waiting items at the tail
    };

    // Outcome of a completed item.
    enum Result { Ok = 0, Rejected = 1, Timeout = 2 };

    // Writes one command to the device.
    using SendHook = std::function<void(const QByteArray&)>;
    // Learns the outcome of a completed item; runs after the queue is idle again.
    using ResultHook = std::function<void(const Item&, Result)>;

    // Idle, no timer, no hooks, gap 20 ms, default time-out 300 ms.
    CommandQueue();
    // Destroys waiting and in-flight items without reporting them; never deletes the timer.
    ~CommandQueue();
    CommandQueue(const CommandQueue&) = delete;
    CommandQueue& operator=(const CommandQueue&) = delete;

    // Lends the owner's timer (made single-shot here); the owner connects its timeout.
    void setTimer(QTimer* timer);
    // Installs the hook that writes commands.
    void setSendHook(SendHook hook);
    // Installs the hook that learns outcomes.
    void setResultHook(ResultHook hook);
    // Hold time after a no-reply item; negative values count as 0.
    void setGapMs(int ms);
    // Reply time-out for items that give none; negative values count as 0.
    void setDefaultTimeoutMs(int ms);

    // Queues an item (dropped when its data is empty) and sends it when the link is free.
    void enqueue(Item item);
    // The device answered the in-flight command; ok false means it refused it.
    void onReply(bool ok);
    // The lent timer expired: the gap of a no-reply item ended or a reply timed out.
    void onTimeout();
    // Drops every waiting item and the in-flight one, reporting none of them.
    void clear();
    // Takes the waiting items out, in sending order, leaving the in-flight one alone.
    QList<Item> takePending();

    // An item is in flight.
    bool isBusy() const;
    // An item is in flight and its failures are not reported (a poll).
    bool isQuietItemInFlight() const;
    // The item in flight; a default item when idle.
    const Item& currentItem() const;

private:
    void insertPriority(Item item);
    void sendNext();
    void returnToIdle();
    void stopTimer();

    QTimer* timer_ = nullptr;
    SendHook sendHook_;
    ResultHook resultHook_;
    QList<Item> pending_;
    Item current_;
    bool busy_ = false;
    bool rejectionReported_ = false;
    int gapMs_ = 20;
    int defaultTimeoutMs_ = 300;
    // Counts every start and clear, so a send hook that clears or restarts the queue is seen.
    quint64 generation_ = 0;
};

} // namespace movra
