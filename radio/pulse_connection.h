// One connection to the sound server: the library's threaded main loop and a context on it,
// made again whenever the server went away, with every wait bounded by a deadline so that a
// dead or silent server never holds the calling thread for long. Also answers which device a
// saved name or the server's default stands for.
#pragma once

#include <QByteArray>
#include <QDeadlineTimer>
#include <QString>

#include <pulse/channelmap.h>
#include <pulse/sample.h>

#include <functional>

struct pa_context;
struct pa_stream;
struct pa_threaded_mainloop;

class PulseConnection {
public:
    // Longest a start waits for the server (connecting, asking, opening a stream), in ms.
    static constexpr int kStartTimeoutMs = 3000;

    // Whether a device plays (a sink) or records (a source).
    enum class Direction { Playback, Record };

    // A device as the server describes it.
    struct Device {
        QByteArray name;
        QString description;
        pa_sample_spec sampleFormat{};
        pa_channel_map channels{};
    };

    // clientName: how the server lists this connection; threadName: the loop thread's name.
    PulseConnection(const char* clientName, const char* threadName);
    // Disconnects and ends the loop thread.
    ~PulseConnection();
    PulseConnection(const PulseConnection&) = delete;
    PulseConnection& operator=(const PulseConnection&) = delete;

    // Keeps a ready connection, or connects anew; false when the server does not answer by
    // the deadline. Call without the lock held.
    bool connect(const QDeadlineTimer& deadline);
    // Disconnects and ends the loop thread; safe to call repeatedly.
    void close();
    // The context is connected and usable; call with the lock held.
    bool ready() const;

    // The loop's lock: callbacks run under it, everything else takes it for each library call.
    void lock();
    void unlock();
    // Wakes a thread waiting in waitUntil; for the library's callbacks.
    void signal();
    // With the lock held: waits until done() holds; false when the deadline passes first or
    // the connection breaks.
    bool waitUntil(const std::function<bool()>& done, const QDeadlineTimer& deadline);
    // With the lock held: waits until a stream on this connection is ready or has failed;
    // true when it is ready by the deadline.
    bool waitForStream(pa_stream* stream, const QDeadlineTimer& deadline);

    // What a device look-up found.
    enum class Lookup {
        Found,    // the device is there
        Missing,  // the server answered: it has no such device
        NoAnswer, // no connection, or no answer by the deadline
    };
    // With the lock held: the device the operator chose, that is the one called name exactly,
    // or the server's default one when name is empty (Missing then means the server has no
    // device of the kind at all). No other device ever stands in for a named one that is
    // missing, so the station neither listens to nor transmits through a card the operator
    // did not choose.
    Lookup findChosenDevice(Direction direction, const QByteArray& name, const QDeadlineTimer& deadline,
                            Device* device);
    // With the lock held: the device called name exactly.
    Lookup lookUpDevice(Direction direction, const QByteArray& name, const QDeadlineTimer& deadline, Device* device);
    // With the lock held: the device called name exactly; false when the server has none.
    bool findNamedDevice(Direction direction, const QByteArray& name, const QDeadlineTimer& deadline, Device* device);

    // Valid between a successful connect and close.
    pa_context* context() const { return context_; }
    pa_threaded_mainloop* loop() const { return loop_; }

private:
    static void onContextState(pa_context* context, void* user);

    QByteArray clientName_;
    QByteArray threadName_;
    pa_threaded_mainloop* loop_ = nullptr;
    pa_context* context_ = nullptr;
};

// Holds a connection's lock for one scope.
class PulseLock {
public:
    explicit PulseLock(PulseConnection& connection)
        : connection_(connection)
    {
        connection_.lock();
    }
    ~PulseLock() { connection_.unlock(); }
    PulseLock(const PulseLock&) = delete;
    PulseLock& operator=(const PulseLock&) = delete;

private:
    PulseConnection& connection_;
};
