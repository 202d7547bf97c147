// The controller's service tasks: a task handed down by the web service is checked, sent as a
// text, a command or an automation action, kept while the channel is busy, and reported to
// the service when its own transmission ends (or at once when it is refused).
#include "app_controller.h"

#include "app_settings.h"
#include "callsign_rules.h"
#include "receive_words.h"
#include "srv_client.h"

#include <QTimer>

namespace movra {

void AppController::connectServerTasks()
{
    connect(srvClient_, &SrvClient::outboxTask, this, &AppController::handleServerTask);
    connect(srvClient_, &SrvClient::stationSettings, this,
            &AppController::applyServerStationSettings);
}

void AppController::handleServerTask(const QJsonObject& object)
{
    ServerTask task;
    switch (readServerTask(object, myCallsign_, &task)) {
    case TaskReadResult::Ignored:
        return;
    case TaskReadResult::Invalid:
        refuseServerTask(task, QLatin1String(kTaskInvalid));
        return;
    case TaskReadResult::Valid:
        break;
    }
    if (isChannelBusy()) {
        deferServerTask(task);
        return;
    }
    sendServerTask(task);
}

// The service counts a claimed task as taken: one that meets a busy channel waits for it to
// free, up to the longest wait of an automatic send.
void AppController::deferServerTask(const ServerTask& task)
{
    const qint64 deadline =
        elapsed_.elapsed() + qint64(std::max(0, settings_.autoSendMaxWaitSec())) * 1000;
    if (!waitingTasks_.push(task, deadline)) {
        refuseServerTask(task, QLatin1String(kTaskTxRejected));
        return;
    }
    if (!taskWaitTimer_) {
        taskWaitTimer_ = new QTimer(this);
        taskWaitTimer_->setInterval(options_.timings.serverTaskPollMs);
        connect(taskWaitTimer_, &QTimer::timeout, this, &AppController::runWaitingServerTasks);
    }
    if (!taskWaitTimer_->isActive())
        taskWaitTimer_->start();
}

void AppController::runWaitingServerTasks()
{
    for (const ServerTask& expired : waitingTasks_.takeExpired(elapsed_.elapsed()))
        refuseServerTask(expired, QLatin1String(kTaskTxRejected));
    // One task per tick: its transmission makes the channel busy for the next one.
    if (!waitingTasks_.isEmpty() && !isChannelBusy())
        sendServerTask(waitingTasks_.takeFirst());
    if (waitingTasks_.isEmpty())
        taskWaitTimer_->stop();
}

void AppController::sendServerTask(const ServerTask& task)
{
    const TaskTxMode mode = taskTxMode(task);
    if (mode.valid)
        setTxMode(mode.fec, mode.speed, mode.band);
    const MessageId* refId = task.hasRef ? &task.refId : nullptr;
    const quint64 requestsBefore = txRequestSeq_;
    // Copied into the transmission by transmit(), and never left for a later one.
    nextTxVisibility_ = task.visibility;
    bool accepted = false;
    if (task.action != 0) {
        accepted = queueServerTaskCommands(task.action, task.dst, task.waitS, refId);
    } else if (task.kind.isCommand) {
        accepted = sendCommand(task.dst, task.kind.text, task.sender, task.kind.dlg, false, refId);
    } else {
        const TaskText text = prepareTaskText(task.kind.text, task.textFormat);
        if (!text.fits) {
            nextTxVisibility_.clear();
            refuseServerTask(task, QLatin1String(kTaskInvalid));
            return;
        }
        accepted = sendTextChecked(task.dst, text.text, text.format, task.sender, task.kind.dlg,
                                   refId);
    }
    nextTxVisibility_.clear();
    // A task is reported by its own transmission; an action that put nothing on the air (an
    // automatic contact that would not start) has none, so it is reported as not sent now.
    if (!accepted || txRequestSeq_ == requestsBefore) {
        refuseServerTask(task, QLatin1String(kTaskTxRejected));
        return;
    }
    tasksOnAir_.attach(lastSentId_, TaskOnAir{task.id, task.claimToken, ownQthloc()});
    emit srvLog(tr("Server: task to %1 queued for TX").arg(serverTaskLabel(task)));
}

bool AppController::queueServerTaskCommands(int action, const QString& dst, int waitS,
                                            const MessageId* refId)
{
    const QStringList fields = settings_.autoQueryFieldKeys();
    const bool concrete = hasNoWildcard(dst);
    switch (action) {
    case 1:
        return sendPoll(fields, settings_.pollWS(), settings_.pollN());
    case 2:
    case 3:
        return concrete && startServerTaskSession(action, dst, fields);
    case 4:
        return sendQuery(dst, fields, false);
    case 5:
        return sendReport(dst, false, refId, QString(), refId != nullptr);
    case 6:
        return sendCommand(dst, QStringLiteral("V"), QString(), 1, true, refId);
    case 7:
        return sendCommand(dst, qsyCommandText(txFec_, txSpeed_, txBand_), QString(), 1, true,
                           nullptr);
    case 8:
        return sendCommand(dst, qrxCommandText(waitS), QString(), 1, true, refId);
    case 9:
        return sendCommand(dst, QStringLiteral("Q 73"), QString(), 1, true, refId);
    default:
        return false;
    }
}

void AppController::refuseServerTask(const ServerTask& task, const QString& code)
{
    if (srvClient_)
        srvClient_->reportOutbox(task.id, false, QString(), 0, code, task.claimToken, QString());
}

void AppController::reportServerTaskResult(const MessageId& messageId, const QString& error)
{
    TaskOnAir task;
    if (!tasksOnAir_.take(messageId, &task))
        return;
    if (srvClient_)
        srvClient_->reportOutbox(task.taskId, false, QString(), 0, error, task.claimToken,
                                 task.qthloc);
}

void AppController::reportServerTaskEnd(const MessageId& messageId, bool sent, qint64 sentAt,
                                        const QString& error)
{
    TaskOnAir task;
    if (!tasksOnAir_.take(messageId, &task))
        return;
    const qint64 ts = sentAt > 0 ? sentAt : options_.clock.wallMs() / 1000;
    if (srvClient_)
        srvClient_->reportOutbox(task.taskId, sent, messageIdHex(messageId), ts, error,
                                 task.claimToken, task.qthloc);
}

void AppController::taskClaimFor(const LogEntry& entry, QString* taskId, QString* claimToken) const
{
    const TaskOnAir* task = entry.outgoing ? tasksOnAir_.find(entry.message_id) : nullptr;
    *taskId = task ? task->taskId : QString();
    *claimToken = task ? task->claimToken : QString();
}

int AppController::waitingServerTasks() const
{
    return waitingTasks_.size();
}

} // namespace movra
