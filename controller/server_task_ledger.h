// Service tasks on the air: each tied to the message id of the transmission it started, so its
// result is reported when exactly that transmission ends and only that message carries its
// claim.
#pragma once

#include "log_entry.h"

#include <QString>

#include <vector>

namespace movra {

// What a report of a task on the air needs.
struct TaskOnAir {
    QString taskId;
    QString claimToken;
    QString qthloc;  // the own locator when the task was accepted
};

class ServerTaskLedger {
public:
    // Ties a task to the message id of its transmission (a later tie to the same id replaces it).
    void attach(const MessageId& messageId, const TaskOnAir& task);
    // The task tied to messageId; null when none.
    const TaskOnAir* find(const MessageId& messageId) const;
    // Removes the task tied to messageId into *task; false when none.
    bool take(const MessageId& messageId, TaskOnAir* task);
    // Tasks on the air.
    int size() const { return int(entries_.size()); }

private:
    struct Entry {
        MessageId messageId{};
        TaskOnAir task;
    };
    std::vector<Entry> entries_;
};

} // namespace movra
