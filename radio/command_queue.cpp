// One-at-a-time device command sender with coalescing, priorities, gap and time-out.
#include "command_queue.h"

#include <QTimer>

#include <algorithm>
#include <utility>

namespace movra {

CommandQueue::CommandQueue() = default;

CommandQueue::~CommandQueue() = default;

void CommandQueue::setTimer(QTimer* timer)
{
    timer_ = timer;
    // Single-shot so each start covers one item's gap or time-out.
    if (timer_)
        timer_->setSingleShot(true);
}

void CommandQueue::setSendHook(SendHook hook)
{
    sendHook_ = std::move(hook);
}

void CommandQueue::setResultHook(ResultHook hook)
{
    resultHook_ = std::move(hook);
}

void CommandQueue::setGapMs(int ms)
{
    gapMs_ = std::max(0, ms);
}

void CommandQueue::setDefaultTimeoutMs(int ms)
{
    defaultTimeoutMs_ = std::max(0, ms);
}

void CommandQueue::enqueue(Item item)
{
    if (item.data.isEmpty())
        return;
    // Items that expect a reply and have no time-out of their own get the default. No-reply items
    // are timed by the gap instead.
    if (item.noReply == 0 && item.timeoutMs <= 0)
        item.timeoutMs = defaultTimeoutMs_;

    // Coalescing looks only at pending items; the item in flight is never replaced.
    const auto match = std::find_if(pending_.begin(), pending_.end(),
                                     [&](const Item& waiting) { return waiting.key == item.key; });
    if (match != pending_.end()) {
        // A priority item removes the match and moves to the priority position. Otherwise the
        // newer item takes over the older one's place in line.
        if (item.priority) {
            pending_.erase(match);
            insertPriority(std::move(item));
        } else {
            *match = std::move(item);
        }
    } else if (item.priority) {
        insertPriority(std::move(item));
    } else {
        pending_.append(std::move(item));
    }
    if (!busy_)
        sendNext();
}

void CommandQueue::insertPriority(Item item)
{
    // Behind the last reported item: a poll may be overtaken, a user's command may not.
    qsizetype at = 0;
    // Searching from the back finds the last reported item. With none, the item goes to the front.
    for (qsizetype i = pending_.size(); i > 0; --i) {
        if (pending_.at(i - 1).reportFailure) {
            at = i;
            break;
        }
    }
    pending_.insert(at, std::move(item));
}

void CommandQueue::sendNext()
{
    if (busy_)
        return;
    if (pending_.isEmpty()) {
        stopTimer();
        return;
    }
    current_ = pending_.takeFirst();
    busy_ = true;
    rejectionReported_ = false;
    // generation_ changes if the hook calls clear() or completes this item synchronously, and then
    // the timer must not be started for a stale item.
    const quint64 started = ++generation_;
    if (sendHook_)
        sendHook_(current_.data);
    if (started != generation_ || !busy_ || !timer_)
        return;
    // No-reply items are held for the gap, after which onTimeout releases them without a result.
    if (current_.noReply != 0)
        timer_->start(gapMs_);
    else
        timer_->start(current_.timeoutMs > 0 ? current_.timeoutMs : defaultTimeoutMs_);
}

void CommandQueue::onReply(bool ok)
{
    if (!busy_)
        return;
    // A reply does not end a no-reply item. A rejection is reported once, and the item waits for
    // its gap.
    if (current_.noReply != 0) {
        if (!ok && !rejectionReported_) {
            rejectionReported_ = true;
            if (resultHook_)
                resultHook_(current_, Rejected);
        }
        return;
    }
    stopTimer();
    // Copied before returnToIdle resets current_. The hook runs while idle, so an enqueue from
    // inside it sends at once, and the sendNext that follows returns early.
    const Item done = current_;
    returnToIdle();
    if (resultHook_)
        resultHook_(done, ok ? Ok : Rejected);
    sendNext();
}

void CommandQueue::onTimeout()
{
    if (!busy_)
        return;
    const Item done = current_;
    returnToIdle();
    // No-reply items end silently here; any rejection was already reported by onReply.
    if (done.noReply == 0 && resultHook_)
        resultHook_(done, Timeout);
    sendNext();
}

void CommandQueue::clear()
{
    pending_.clear();
    stopTimer();
    returnToIdle();
    // Bumping the generation stops a sendNext that is still inside its send hook from starting the
    // timer.
    ++generation_;
}

QList<CommandQueue::Item> CommandQueue::takePending()
{
    // The item in flight stays current and still completes through onReply or onTimeout.
    return std::exchange(pending_, QList<Item>());
}

bool CommandQueue::isBusy() const
{
    return busy_;
}

bool CommandQueue::isQuietItemInFlight() const
{
    return busy_ && !current_.reportFailure;
}

const CommandQueue::Item& CommandQueue::currentItem() const
{
    // A default Item while idle.
    return current_;
}

void CommandQueue::returnToIdle()
{
    busy_ = false;
    current_ = Item();
    rejectionReported_ = false;
}

void CommandQueue::stopTimer()
{
    if (timer_)
        timer_->stop();
}

} // namespace movra
