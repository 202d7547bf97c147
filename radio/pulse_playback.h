// Playback of one converted transmission on a sound-server sink. The library's loop thread
// feeds the stream from its write callback, so nothing on any other thread can delay the
// feed; after the last byte it goes on with silence until the server's clock shows that the
// last byte has been played, and then tells that the playback has played out. A timer of its
// own bounds that end, so a server that hangs is told as a failed playback.
#pragma once

#include "pulse_connection.h"
#include "pulse_stream.h"

#include <QByteArray>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QString>

#include <atomic>
#include <functional>
#include <memory>

class PcmDevice;
struct pa_operation;
struct pa_stream;
struct pa_mainloop_api;
struct pa_time_event;

class PulsePlayback {
public:
    // Interval of the looks at the server's clock while the end drains, in ms.
    static constexpr int kDrainPollMs = 10;
    // How long after its expected end (from when the server starts playing it, or, until
    // then, from when its stream opened, plus its length) a playback that plays once may still
    // play out, in ms; later, it has failed. A hung server sends nothing: this bound is what
    // ends such a playback.
    static constexpr int kEndGraceMs = 3000;

    // Why a playback failed.
    enum class Failure {
        BrokeOff, // the stream broke off
        EndLate,  // the end was not played by the end timer
    };

    // What a playback tells, each on the loop thread and each with the playback's run number.
    struct Events {
        // The server has started playing.
        std::function<void(quint64 run)> started;
        // The last byte has been played (playedUs of totalUs by the server's clock).
        std::function<void(quint64 run, qint64 playedUs, qint64 totalUs)> playedOut;
        // The stream broke off (the server or the sink went away), or its end was not played
        // by the end timer.
        std::function<void(quint64 run, Failure failure)> failed;
        // A diagnostic line.
        std::function<void(QString line)> debug;
    };

    // What start needs: the run number, the sink's name and whether the stream may move off
    // it, the PCM bytes as 32-bit float in the sink's rate and channels, the loop point in
    // bytes (-1: play once), the buffer in bytes and the playback clock the debug lines read.
    struct Request {
        quint64 run = 0;
        QByteArray sinkName;
        PulseStreamMove move = PulseStreamMove::Allowed;
        pa_sample_spec sampleFormat{};
        pa_channel_map channels{};
        QByteArray pcm;
        qint64 loopOffset = -1;
        qint64 bufferBytes = 0;
        QElapsedTimer clock;
    };

    // threadName names the loop thread that feeds the sink.
    PulsePlayback(Events events, const char* threadName);
    // Ends any playback and the connection.
    ~PulsePlayback();
    PulsePlayback(const PulsePlayback&) = delete;
    PulsePlayback& operator=(const PulsePlayback&) = delete;

    // The connection, connected (again) for a start by the deadline; null when the server
    // does not answer. Look devices up on it under its lock.
    PulseConnection* connect(const QDeadlineTimer& deadline);
    // Ends any playback, then opens a stream on the request and starts feeding it; false
    // when the stream does not open by the deadline.
    bool start(const Request& request, const QDeadlineTimer& deadline);
    // Ends the playback at once; nothing is told of it.
    void stop();
    // Debug lines on or off; set before a start.
    void setDebug(bool on) { debug_.store(on); }

private:
    static void onStreamState(pa_stream* stream, void* user);
    static void onStreamWrite(pa_stream* stream, size_t length, void* user);
    static void onStreamStarted(pa_stream* stream, void* user);
    static void onDrainTick(pa_mainloop_api* api, pa_time_event* event, const struct timeval* tv, void* user);
    static void onTimingInfo(pa_stream* stream, int success, void* user);
    static void onEndTimer(pa_mainloop_api* api, pa_time_event* event, const struct timeval* tv, void* user);
    void feed(size_t length);
    void scheduleDrainTick();
    void armEndTimer(qint64 inMs);
    void checkPlayedOut();
    qint64 playedUs() const;
    void finish();
    void releaseStream();
    void emitDebug(const QString& line) const;

    Events events_;
    PulseConnection connection_;
    pa_stream* stream_ = nullptr;
    std::unique_ptr<PcmDevice> pcm_;
    quint64 run_ = 0;
    qint64 totalUs_ = 0;
    QElapsedTimer clock_;
    bool streamUp_ = false;
    bool startedTold_ = false;
    bool allWritten_ = false;
    bool finished_ = false;
    bool looping_ = false;
    pa_time_event* drainTimer_ = nullptr;
    pa_time_event* endTimer_ = nullptr;
    // The look at the server's clock awaiting its answer; cancelled with the stream, so that a
    // late answer never reaches a later one.
    pa_operation* timingOp_ = nullptr;
    std::atomic<bool> debug_{false};
};
