// Capture from a sound-server source by its name (or the server's default source): a float
// record stream at the device's own rate and channels whose callback fills a bounded buffer.
// The owner takes the bytes from that buffer without ever waiting on the sound library, and
// hears of new bytes and of a broken stream through callbacks on the library's loop thread.
#pragma once

#include "pulse_connection.h"

#include <QAudioFormat>
#include <QByteArray>
#include <QDeadlineTimer>
#include <QString>

#include <atomic>
#include <functional>
#include <mutex>

struct pa_stream;

class PulseCapture {
public:
    // Called on the loop thread: bytes wait and none waited before (not again until take).
    using ReadyCall = std::function<void()>;
    // Called on the loop thread, once, when an open stream breaks (the server went away).
    using LostCall = std::function<void()>;
    // Most audio held between two takes, in seconds; later audio is dropped until taken.
    static constexpr int kMaxPendingSeconds = 2;
    // Audio the server gathers before it sends a block, in ms.
    static constexpr int kFragmentMs = 20;

    PulseCapture(ReadyCall ready, LostCall lost);
    // Closes the stream and the connection.
    ~PulseCapture();
    PulseCapture(const PulseCapture&) = delete;
    PulseCapture& operator=(const PulseCapture&) = delete;

    // Connects (again, when the server went away) and records the source called name, or the
    // default source when name is empty; false when nothing opens by the deadline. A named
    // source is never replaced by another: when it is missing the open fails (see
    // sourceMissing), and when it goes away later the stream breaks off.
    bool open(const QByteArray& name, const QDeadlineTimer& deadline);
    // After a failed open: the server answered, and has no source called the name asked for.
    bool sourceMissing() const { return sourceMissing_; }
    // Asks the server, on the kept connection, whether it lacks a source called name; false
    // when it has one, when name is empty or when it does not answer by the deadline.
    bool lacksSource(const QByteArray& name, const QDeadlineTimer& deadline);
    // Ends the stream; no callback comes after it returns. Keeps the connection.
    void close();
    // Everything recorded since the last take, as whole frames of format().
    QByteArray take();
    // 32-bit float at the source's rate and channel count (valid after open).
    QAudioFormat format() const { return format_; }
    // The source's description (valid after open).
    QString description() const { return description_; }

private:
    static void onStreamState(pa_stream* stream, void* user);
    static void onStreamRead(pa_stream* stream, size_t length, void* user);
    void append(const void* data, size_t length);

    ReadyCall ready_;
    LostCall lost_;
    PulseConnection connection_;
    pa_stream* stream_ = nullptr;
    bool streamUp_ = false;
    bool lostReported_ = false;
    bool sourceMissing_ = false;
    QAudioFormat format_;
    QString description_;
    qsizetype maxPending_ = 0;
    std::mutex pendingMutex_;
    QByteArray pending_;
    bool readyPending_ = false;
};
