// The waiting service tasks.
#include "server_task_queue.h"

namespace movra {

bool ServerTaskQueue::push(const ServerTask& task, qint64 deadlineMs)
{
    // The check comes before the append, so with 8 tasks waiting the ninth gets false and is not
    // stored.
    if (int(waiting_.size()) >= kCapacity)
        return false;
    waiting_.push_back(Waiting{task, deadlineMs});
    return true;
}

QList<ServerTask> ServerTaskQueue::takeExpired(qint64 nowMs)
{
    QList<ServerTask> expired;
    for (auto it = waiting_.begin(); it != waiting_.end();) {
        // A deadline equal to nowMs counts as expired. erase returns the next element, so both the
        // expired list and the remaining tasks keep arrival order.
        if (it->deadlineMs <= nowMs) {
            expired.append(it->task);
            it = waiting_.erase(it);
        } else {
            ++it;
        }
    }
    return expired;
}

ServerTask ServerTaskQueue::takeFirst()
{
    // Calling front() on an empty deque is undefined, so the caller checks isEmpty first.
    ServerTask task = waiting_.front().task;
    waiting_.pop_front();
    return task;
}

QList<ServerTask> ServerTaskQueue::takeAll()
{
    QList<ServerTask> all;
    for (const Waiting& w : waiting_)
        all.append(w.task);
    waiting_.clear();
    return all;
}

} // namespace movra
