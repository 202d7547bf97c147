// The queue of automatic steps that wait for a free channel.
#include "deferred_actions.h"

#include <utility>

namespace movra {

DeferredActions::DeferredActions(Hooks hooks)
    : hooks_(std::move(hooks))
{
}

bool DeferredActions::schedule(std::function<void()> step, std::function<void()> onDrop)
{
    // An empty step is neither run nor queued: it returns false like a queued step, and its onDrop
    // is never called.
    if (!step)
        return false;
    if (!hooks_.channelBusy()) {
        step();
        return true;
    }
    // Without a maxWaitMs hook, or with a negative result, the wait is 0, so the deadline is now
    // and the next tick drops the step before it could run. For example, now 1000 and a maximum
    // wait of 1500 give a deadline of 2500.
    const qint64 wait = hooks_.maxWaitMs ? qMax<qint64>(0, hooks_.maxWaitMs()) : 0;
    queue_.push_back(Entry{std::move(step), std::move(onDrop), hooks_.nowMs() + wait});
    setTicking(true);
    return false;
}

void DeferredActions::tick()
{
    const qint64 now = hooks_.nowMs();
    std::deque<Entry> expired;
    // Only the front is checked, so a later entry with an earlier deadline is dropped only once
    // every entry ahead of it has expired or run.
    while (!queue_.empty() && queue_.front().deadlineMs <= now) {
        expired.push_back(std::move(queue_.front()));
        queue_.pop_front();
    }
    // The callbacks run after the queue is consistent: they may schedule or clear.
    dropAll(expired);
    if (queue_.empty()) {
        setTicking(false);
        return;
    }
    if (hooks_.channelBusy())
        return;
    Entry next = std::move(queue_.front());
    queue_.pop_front();
    next.step();
    if (queue_.empty())
        setTicking(false);
}

void DeferredActions::clear()
{
    std::deque<Entry> dropped;
    // Swapping first empties the queue before any onDrop runs, so an onDrop that schedules again
    // lands in the fresh queue.
    dropped.swap(queue_);
    setTicking(false);
    dropAll(dropped);
}

void DeferredActions::setTicking(bool on)
{
    // The owner's hook is called only on a real change, never twice in a row with the same value.
    if (ticking_ == on)
        return;
    ticking_ = on;
    if (hooks_.setTicking)
        hooks_.setTicking(on);
}

void DeferredActions::dropAll(std::deque<Entry>& dropped)
{
    for (Entry& entry : dropped) {
        if (entry.onDrop)
            entry.onDrop();
    }
}

} // namespace movra
