// File automation, outbox half: choosing, checking and handing over requests, and what becomes
// of a request file when its transmission ends.
#include "auto_io.h"

#include "outbox_power_limit.h"
#include "outbox_request.h"
#include "outbox_set_aside.h"
#include "removable_file.h"
#include "shown_text.h"
#include "untrusted_file.h"

#include <QFileInfo>
#include <QJsonArray>

namespace movra {

void AutoIo::poll()
{
    if (!m_outboxEnabled || m_inFlight || (m_busyHook && m_busyHook()))
        return;
    const QString dir = outboxDir();
    const QList<OutboxFile> files = listOutboxFiles(dir);
    m_fileMemory.startPass(files);
    reportUndecodableNames(dir);
    if (files.isEmpty() || cooldownRunning())
        return;

    const qint64 nowMs = m_clock.wallMs();
    for (const OutboxFile &file : files) {
        if (m_fileMemory.isHeldBack(file) || isStillBeingWritten(file, nowMs))
            continue;
        // A file that cannot be dealt with is passed over so younger requests still go out.
        if (takeOrSetAside(file) == Step::Finished)
            return;
    }
}

// Such a file can be neither read nor set aside by name; the operator has to rename it.
void AutoIo::reportUndecodableNames(const QString &dir)
{
    const QList<QByteArray> fresh =
        m_fileMemory.unreportedUndecodable(listUndecodableOutboxNames(dir));
    for (const QByteArray &name : fresh)
        emit statusMessage(tr("Automation: outbox file name is not valid UTF-8: %1")
                               .arg(shownRawFileName(name)));
}

bool AutoIo::cooldownRunning() const
{
    return m_cooldownStartMs >= 0
        && m_clock.steadyMs() - m_cooldownStartMs + 100 < m_pollIntervalMs;
}

bool AutoIo::isStillBeingWritten(const OutboxFile &file, qint64 nowMs) const
{
    // Both ways: a writer's clock may run slightly ahead of ours. A writer that pauses (or sets
    // its own times) is caught by the size or time having moved since the previous pass.
    return qAbs(nowMs - file.modifiedMs) < SettleMs || m_fileMemory.changedSincePreviousPass(file);
}

AutoIo::Step AutoIo::takeOrSetAside(const OutboxFile &file)
{
    const UntrustedFileRead read = readPlainFile(file.path, MaxRequestBytes);
    switch (read.status) {
    case UntrustedFileRead::Status::NotPlain:
        return Step::TryNext;
    case UntrustedFileRead::Status::Unreadable:
        if (m_fileMemory.firstReport(file))
            emit statusMessage(
                tr("Automation: outbox file error: %1").arg(shownFileName(file.path)));
        return Step::TryNext;
    case UntrustedFileRead::Status::TooLarge:
        return setAsideUnusable(file);
    case UntrustedFileRead::Status::Ok:
        break;
    }
    if (read.bytes.size() != file.size)
        return Step::TryNext; // grew or shrank since it was listed: still being written

    const OutboxRequest request = parseOutboxRequest(read.bytes, outboxPowerLimitW(m_settings));
    if (request.kind == OutboxRequest::Kind::NotObject)
        return setAsideUnusable(file);
    if (request.kind == OutboxRequest::Kind::RuleFailure) {
        QJsonObject bad = request.object;
        bad.insert(QLatin1String("message"), QJsonArray::fromStringList(request.errors));
        return setAside(file, &bad);
    }
    return submit(file, request.message, request.object);
}

AutoIo::Step AutoIo::submit(const OutboxFile &file, const OutboxMessage &message,
                            const QJsonObject &object)
{
    if (!m_submitHook) {
        emit statusMessage(
            tr("Automation: outbox file error: %1").arg(shownFileName(file.path)));
        return Step::Finished;
    }
    // A sent request whose file stays would be sent again after a restart.
    if (!canRemoveFile(file.path)) {
        if (m_fileMemory.firstReport(file))
            emit statusMessage(tr("Automation: outbox file not sent (cannot be removed): %1")
                                   .arg(shownFileName(file.path)));
        return Step::TryNext;
    }
    switch (m_submitHook(message)) {
    case OutboxSendResult::Accepted:
        m_inFlightPath = file.path;
        m_inFlight = true;
        m_inFlightRequest = object;
        emit statusMessage(
            tr("Automation: outbox file taken: %1").arg(shownFileName(file.path)));
        return Step::Finished;
    case OutboxSendResult::Rejected: {
        QJsonObject bad = object;
        bad.insert(QLatin1String("message"), QStringLiteral("transmit rejected"));
        return setAside(file, &bad);
    }
    case OutboxSendResult::TryLater:
        break;
    }
    return Step::Finished;
}

// A file that does not parse may be a request whose writer paused half-way: it is set aside
// only once a whole pass has gone by without it changing.
AutoIo::Step AutoIo::setAsideUnusable(const OutboxFile &file)
{
    if (!m_fileMemory.unchangedSincePreviousPass(file))
        return Step::TryNext;
    return setAside(file, nullptr);
}

AutoIo::Step AutoIo::setAside(const OutboxFile &file, const QJsonObject *object)
{
    const bool moved = object ? writeAsideWithReason(file.path, *object)
                              : moveAsideUnchanged(file.path);
    if (moved) {
        emit statusMessage(tr("Automation: outbox file error: %1")
                               .arg(shownFileName(badPathFor(file.path))));
        return Step::Finished;
    }
    // Left where it is but not taken again until it changes, so it cannot block the queue.
    m_fileMemory.holdBack(file);
    if (m_fileMemory.firstReport(file))
        emit statusMessage(tr("Automation: outbox file could not be set aside: %1")
                               .arg(shownFileName(file.path)));
    return Step::TryNext;
}

void AutoIo::onTxFinished(TransmissionOutcome outcome, const QString &reason)
{
    if (!m_inFlight)
        return;
    const QString name = shownFileName(m_inFlightPath);
    switch (outcome) {
    case TransmissionOutcome::Sent:
        if (m_inFlightPath.isEmpty() || removeIfPresent(m_inFlightPath))
            emit statusMessage(tr("Automation: outbox file processed: %1").arg(name));
        else
            holdBackInFlight(tr("Automation: outbox file could not be removed: %1").arg(name));
        break;
    case TransmissionOutcome::Aborted:
        emit statusMessage(tr("Automation: outbox file not sent (aborted): %1").arg(name));
        setAsideAfterTransmission(QStringLiteral("transmit aborted"));
        break;
    case TransmissionOutcome::Failed:
        emit statusMessage(tr("Automation: outbox file not sent (failed): %1").arg(name));
        setAsideAfterTransmission(reason.isEmpty() ? QStringLiteral("transmit failed")
                                                   : QStringLiteral("transmit failed: ") + reason);
        break;
    }
    endInFlight();
}

// An aborted or failed request must not go out again by itself: it becomes ".bad" with the
// reason, or, when that is impossible, stays where it is but is not taken again.
void AutoIo::setAsideAfterTransmission(const QString &why)
{
    if (m_inFlightPath.isEmpty())
        return;
    QJsonObject bad = m_inFlightRequest;
    bad.insert(QLatin1String("message"), why);
    const QString name = shownFileName(m_inFlightPath);
    if (writeAsideWithReason(m_inFlightPath, bad))
        emit statusMessage(tr("Automation: outbox file error: %1")
                               .arg(shownFileName(badPathFor(m_inFlightPath))));
    else
        holdBackInFlight(tr("Automation: outbox file could not be set aside: %1").arg(name));
}

void AutoIo::holdBackInFlight(const QString &line)
{
    const QFileInfo info(m_inFlightPath);
    const OutboxFile file{info.absoluteFilePath(), info.fileName(),
                          info.lastModified().toMSecsSinceEpoch(), info.size()};
    m_fileMemory.holdBack(file);
    m_fileMemory.firstReport(file);
    emit statusMessage(line);
}

void AutoIo::endInFlight()
{
    m_inFlightPath.clear();
    m_inFlight = false;
    m_inFlightRequest = QJsonObject();
    m_cooldownStartMs = m_clock.steadyMs();
    if (m_outboxEnabled)
        m_pollTimer.start(); // a new full interval
}

} // namespace movra
