// The service tasks on the air.
#include "server_task_ledger.h"

#include <algorithm>

namespace movra {

// The search by message id keeps at most one entry per id. Attaching again overwrites that entry's
// task in place instead of adding a second one, so take later finds the only claim.
void ServerTaskLedger::attach(const MessageId& messageId, const TaskOnAir& task)
{
    auto it = std::find_if(entries_.begin(), entries_.end(),
                           [&](const Entry& e) { return e.messageId == messageId; });
    if (it != entries_.end())
        it->task = task;
    else
        entries_.push_back(Entry{messageId, task});
}

const TaskOnAir* ServerTaskLedger::find(const MessageId& messageId) const
{
    auto it = std::find_if(entries_.begin(), entries_.end(),
                           [&](const Entry& e) { return e.messageId == messageId; });
    // The pointer points into the vector, so an attach that appends or a take that erases can move
    // or remove it; use it before changing the ledger.
    return it == entries_.end() ? nullptr : &it->task;
}

bool ServerTaskLedger::take(const MessageId& messageId, TaskOnAir* task)
{
    auto it = std::find_if(entries_.begin(), entries_.end(),
                           [&](const Entry& e) { return e.messageId == messageId; });
    if (it == entries_.end())
        return false;
    *task = it->task;
    // The entry is erased after being copied out, so a second take for the same id returns false
    // and a result is reported once.
    entries_.erase(it);
    return true;
}

} // namespace movra
