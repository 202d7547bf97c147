// Service tasks that met a busy channel: kept in arrival order, each until its deadline, so a
// task the service counts as claimed is sent when the channel frees or reported as not sent.
#pragma once

#include "server_task.h"

#include <QList>
#include <QtGlobal>

#include <deque>

namespace movra {

class ServerTaskQueue {
public:
    // Tasks held at most; a task beyond that is refused.
    static constexpr int kCapacity = 8;

    // Keeps task until deadlineMs (the caller's clock); false, and nothing kept, when full.
    bool push(const ServerTask& task, qint64 deadlineMs);
    // No task waits.
    bool isEmpty() const { return waiting_.empty(); }
    // Number of waiting tasks.
    int size() const { return int(waiting_.size()); }
    // Removes and returns the tasks whose deadline is not later than nowMs, oldest first.
    QList<ServerTask> takeExpired(qint64 nowMs);
    // Removes and returns the oldest task; call only when not empty.
    ServerTask takeFirst();
    // Removes and returns every task, oldest first.
    QList<ServerTask> takeAll();

private:
    struct Waiting {
        ServerTask task;
        qint64 deadlineMs = 0;
    };
    std::deque<Waiting> waiting_;
};

} // namespace movra
