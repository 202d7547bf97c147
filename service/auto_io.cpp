// File automation: construction, switches, hooks, folders and timing.
#include "auto_io.h"

#include "app_settings.h"

namespace movra {

// Delegates to the main constructor with the process-wide settings.
AutoIo::AutoIo(QObject *parent) : AutoIo(AppSettings::instance(), parent) {}

AutoIo::AutoIo(const AppSettings &settings, QObject *parent)
    : QObject(parent), m_pollTimer(this), m_settings(settings), m_clock(AutomationClock::system())
{
    // Registering the type lets TransmissionOutcome travel through queued signal-slot connections
    // such as onTxFinished.
    qRegisterMetaType<movra::TransmissionOutcome>();
    m_pollTimer.setInterval(m_pollIntervalMs);
    connect(&m_pollTimer, &QTimer::timeout, this, &AutoIo::poll);
}

void AutoIo::setEnabled(bool enabled)
{
    // The flag is set before start(), because start() polls only when it is on.
    m_outboxEnabled = enabled;
    if (enabled)
        start();
    else
        stop();
}

void AutoIo::setInboxEnabled(bool enabled)
{
    m_inboxEnabled = enabled;
}

void AutoIo::setSubmitHook(SubmitHook hook)
{
    m_submitHook = std::move(hook);
}

void AutoIo::setBusyHook(BusyHook hook)
{
    m_busyHook = std::move(hook);
}

void AutoIo::setFolders(const QString &inboxDir, const QString &outboxDir)
{
    m_inboxDir = inboxDir;
    m_outboxDir = outboxDir;
}

QString AutoIo::inboxDir() const
{
    // An empty override falls back to the default folder.
    return m_inboxDir.isEmpty() ? inboxDirPath() : m_inboxDir;
}

QString AutoIo::outboxDir() const
{
    return m_outboxDir.isEmpty() ? outboxDirPath() : m_outboxDir;
}

void AutoIo::setPollIntervalMs(int intervalMs)
{
    // Zero or negative intervals become 1 ms, and the timer takes the new value at once.
    m_pollIntervalMs = qMax(1, intervalMs);
    m_pollTimer.setInterval(m_pollIntervalMs);
}

void AutoIo::setClock(AutomationClock clock)
{
    m_clock = std::move(clock);
}

void AutoIo::start()
{
    // Does nothing while the outbox is off, so a stray start() cannot begin polling.
    if (m_outboxEnabled)
        m_pollTimer.start();
}

void AutoIo::stop()
{
    // Only the timer stops; any request in flight keeps its state until onTxFinished.
    m_pollTimer.stop();
}

} // namespace movra
