// Automatic steps that must not talk over the channel: a step runs at once when the channel is
// free, otherwise it waits in a first-in-first-out queue that its owner ticks, and it is dropped
// unrun when it has waited longer than the maximum wait. Plain C++: the owner passes in its
// clock, the channel-busy query, the maximum wait and the switch of its tick timer.
//
// How an owner uses it:
//   - schedule(step, onDrop) with a step that captures what it needs by value and checks its
//     own preconditions again when it runs (it may run much later);
//   - while setTicking(true) is in force, call tick() every tick interval (200 ms in the
//     program); setTicking(false) comes when the queue has emptied;
//   - onDrop runs instead of the step when the step is dropped (its wait ran out, or clear()
//     emptied the queue): the owner clears there whatever it keeps pending for the step, so
//     nothing waits for a step that will never run.
#pragma once

#include <QtGlobal>

#include <deque>
#include <functional>

namespace movra {

class DeferredActions {
public:
    // What the queue asks of its owner; nowMs and channelBusy must be set.
    struct Hooks {
        std::function<qint64()> nowMs;       // monotonic clock in ms
        std::function<bool()> channelBusy;   // the channel may not be used now
        std::function<qint64()> maxWaitMs;   // longest wait of a step queued now; 0 when unset
        std::function<void(bool on)> setTicking; // start (true) or stop (false) calling tick()
    };

    explicit DeferredActions(Hooks hooks);

    // Runs step at once when the channel is free and returns true; steps already waiting are
    // not run first. Otherwise queues it with a deadline of now + maximum wait, asks for ticks
    // and returns false. onDrop (may be empty) runs if the step is dropped unrun.
    bool schedule(std::function<void()> step, std::function<void()> onDrop = {});
    // One tick: drops the steps whose deadline has come (calling their onDrop), then runs the
    // oldest waiting step when the channel is free. At most one step runs per tick; ticking
    // stops once the queue is empty.
    void tick();
    // Drops every waiting step, oldest first, calling its onDrop, and stops ticking.
    void clear();

    // Steps waiting.
    int size() const { return int(queue_.size()); }
    bool isEmpty() const { return queue_.empty(); }

private:
    struct Entry {
        std::function<void()> step;
        std::function<void()> onDrop;
        qint64 deadlineMs = 0;
    };

    void setTicking(bool on);
    static void dropAll(std::deque<Entry>& dropped);

    Hooks hooks_;
    std::deque<Entry> queue_;
    bool ticking_ = false;
};

} // namespace movra
