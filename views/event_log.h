// The event log's line form, its flush pacing and the file that keeps every line in debug
// purpose, written on a thread of its own so the window never waits for the disk.
#pragma once

#include <QByteArray>
#include <QString>

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

/* "[HH:mm:ss] text" with the time in the display time zone; "%1" inside text stays as it is. */
QString formatEventLine(qint64 epochSecs, const QString &text);

/* True, and lastMs set to nowMs, when at least 1000 ms have passed since lastMs. */
bool eventLogFlushDue(qint64 &lastMs, qint64 nowMs);

/* The same with the wall clock. */
bool eventLogFlushDue(qint64 &lastMs);

/* Appends lines to a log file from a writer thread, flushing at most once a second (a
 * line left unflushed is flushed when its second is up, and on closing). */
class EventLogFile
{
public:
    using Clock = std::function<qint64()>; // epoch milliseconds

    /* A closed file; clock defaults to the wall clock. */
    explicit EventLogFile(Clock clock = Clock());
    /* Closes the file and waits until whatever is still queued is written out. */
    ~EventLogFile();

    /* Opens (truncating) the file at path and queues header as its first bytes; false when it
     * cannot be opened, leaving the object closed. Opens at most once. */
    bool open(const QString &path, const QByteArray &header);
    /* Queues bytes for the file; returns at once. Nothing when closed. */
    void append(const QByteArray &bytes);
    /* Takes no more bytes; the writer writes out what is queued, closes the file and ends.
     * Returns at once. */
    void close();
    /* True between a successful open and close. */
    bool isOpen() const;
    /* Flushes carried out so far (for tests of the pacing). */
    int flushCount() const;

    EventLogFile(const EventLogFile &) = delete;
    EventLogFile &operator=(const EventLogFile &) = delete;

private:
    void run(const QString &path);

    Clock m_clock;
    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<QByteArray> m_queue;
    bool m_open = false;
    bool m_stopping = false;
    int m_flushes = 0;
    std::thread m_writer;
};
