// Event-log lines and their file. The writer thread owns the file; the GUI thread only queues
// bytes under a short lock.
#include "event_log.h"

#include "display_time_zone.h"

#include <QDateTime>
#include <QFile>

#include <chrono>

namespace {

// The shortest gap between two flushes, and the longest time a written line waits for its flush.
constexpr qint64 kFlushIntervalMs = 1000;

qint64 wallClockMs()
{
    return QDateTime::currentMSecsSinceEpoch();
}

} // namespace

QString formatEventLine(qint64 epochSecs, const QString &text)
{
    // With two arguments, arg() substitutes in a single pass, so a "%1" inside text is not
    // replaced again.
    return QStringLiteral("[%1] %2").arg(
        fromEpochSecsInDisplayZone(epochSecs).toString(QStringLiteral("HH:mm:ss")), text);
}

bool eventLogFlushDue(qint64 &lastMs, qint64 nowMs)
{
    // With lastMs 5000, a now of 5999 gives false and leaves lastMs unchanged; a now of 6000 gives
    // true and sets lastMs to 6000.
    if (nowMs - lastMs < kFlushIntervalMs)
        return false;
    lastMs = nowMs;
    return true;
}

bool eventLogFlushDue(qint64 &lastMs)
{
    return eventLogFlushDue(lastMs, wallClockMs());
}

EventLogFile::EventLogFile(Clock clock)
    : m_clock(clock ? std::move(clock) : Clock(wallClockMs))
{
}

EventLogFile::~EventLogFile()
{
    // close() only signals the writer; the join that follows waits until the queue is written and
    // the file is closed.
    close();
    if (m_writer.joinable())
        m_writer.join();
}

bool EventLogFile::open(const QString &path, const QByteArray &header)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // A writer stays joinable after close() until destruction, so a closed object can never be
    // opened again.
    if (m_open || m_writer.joinable())
        return false;
    // Truncate and check here, so a failure is known at once; the writer reopens for append.
    QFile probe(path);
    // This truncates the file and reports a failure to the caller; the writer thread reopens it
    // for append.
    if (!probe.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    probe.close();
    m_open = true;
    // The header is queued before the writer starts, so it is always the first bytes written.
    m_queue.push_back(header);
    m_writer = std::thread(&EventLogFile::run, this, path);
    return true;
}

void EventLogFile::append(const QByteArray &bytes)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (!m_open)
            return;
        m_queue.push_back(bytes);
    }
    // The notify comes after the lock is released, so the woken writer does not block at once on
    // the mutex.
    m_wake.notify_one();
}

void EventLogFile::close()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (!m_open)
            return;
        m_open = false;
        // m_open stops further appends, and m_stopping tells the writer to drain the queue and
        // end.
        m_stopping = true;
    }
    m_wake.notify_one();
}


bool EventLogFile::isOpen() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_open;
}

int EventLogFile::flushCount() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_flushes;
}

void EventLogFile::run(const QString &path)
{
    QFile file(path);
    const bool usable = file.open(QIODevice::WriteOnly | QIODevice::Append);
    qint64 lastFlushMs = 0;
    bool unflushed = false;
    std::unique_lock<std::mutex> lock(m_mutex);
    for (;;) {
        std::deque<QByteArray> batch;
        // The queue is swapped out under the lock, and the writing happens unlocked, so append()
        // never waits for the disk.
        batch.swap(m_queue);
        // Read under the lock together with the batch. Since close() blocks further appends, a
        // true value means this batch holds the last bytes.
        const bool stopping = m_stopping;
        lock.unlock();
        for (const QByteArray &bytes : batch) {
            if (usable)
                file.write(bytes);
            unflushed = true;
        }
        // lastFlushMs starts at 0, so with a real clock the first batch is flushed at once.
        // Closing forces a flush whatever the pacing.
        const bool flushNow = unflushed && (stopping || eventLogFlushDue(lastFlushMs, m_clock()));
        if (flushNow && usable)
            file.flush();
        lock.lock();
        if (flushNow) {
            unflushed = false;
            ++m_flushes;
        }
        // The writer ends only when stopping is set and nothing more is queued.
        if (stopping && m_queue.empty())
            break;
        // New bytes, or a close() that came during the write, are handled at once without waiting.
        if (!m_queue.empty() || m_stopping)
            continue;
        if (unflushed) {
            // Wake when this second is up so the last lines do not wait for the next event.
            const qint64 waitMs = qBound<qint64>(1, lastFlushMs + kFlushIntervalMs - m_clock(), kFlushIntervalMs);
            m_wake.wait_for(lock, std::chrono::milliseconds(waitMs));
        } else {
            // Without unflushed bytes, the writer sleeps until bytes arrive or close() is called.
            m_wake.wait(lock, [this] { return !m_queue.empty() || m_stopping; });
        }
    }
    lock.unlock();
    file.close();
}
