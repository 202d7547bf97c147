// Sound-server playback: stream set-up, the write callback's feed (with its loop and trailing
// silence), the watch for the played-out end and the end timer. Callbacks run on the loop
// thread under its lock; start and stop take the same lock.
#include "pulse_playback.h"

#include "pcm_device.h"
#include "pulse_stream.h"

#include <pulse/pulseaudio.h>

#include <cstring>

namespace {

// Frees a timer event of the loop and clears *event; nothing when it is already null.
void freeTimer(pa_threaded_mainloop* loop, pa_time_event** event)
{
    if (*event == nullptr)
        return;
    pa_mainloop_api* api = pa_threaded_mainloop_get_api(loop);
    api->time_free(*event);
    *event = nullptr;
}

} // namespace

PulsePlayback::PulsePlayback(Events events, const char* threadName)
    : events_(std::move(events))
    , connection_("movra-app transmit", threadName)
{
}

PulsePlayback::~PulsePlayback()
{
    stop();
    connection_.close();
}

PulseConnection* PulsePlayback::connect(const QDeadlineTimer& deadline)
{
    stop();
    return connection_.connect(deadline) ? &connection_ : nullptr;
}

bool PulsePlayback::start(const Request& request, const QDeadlineTimer& deadline)
{
    stop();
    PulseLock hold(connection_);
    if (!connection_.ready())
        return false;
    run_ = request.run;
    clock_ = request.clock;
    totalUs_ = static_cast<qint64>(pa_bytes_to_usec(static_cast<uint64_t>(request.pcm.size()), &request.sampleFormat));
    pcm_ = std::make_unique<PcmDevice>(request.pcm, request.loopOffset);
    startedTold_ = false;
    allWritten_ = false;
    finished_ = false;
    // Known before the stream opens: the server may tell that it started playing while the
    // open is still being waited for, and a looping playback must never get a one-off's end.
    looping_ = request.loopOffset >= 0;
    stream_ = pa_stream_new(connection_.context(), "transmit", &request.sampleFormat, &request.channels);
    if (stream_ == nullptr)
        return false;
    pa_stream_set_state_callback(stream_, &PulsePlayback::onStreamState, this);
    pa_stream_set_write_callback(stream_, &PulsePlayback::onStreamWrite, this);
    pa_stream_set_started_callback(stream_, &PulsePlayback::onStreamStarted, this);
    pa_buffer_attr attr;
    attr.maxlength = static_cast<uint32_t>(-1);
    attr.tlength = static_cast<uint32_t>(request.bufferBytes);
    attr.prebuf = static_cast<uint32_t>(-1);
    attr.minreq = static_cast<uint32_t>(-1);
    attr.fragsize = static_cast<uint32_t>(-1);
    const auto flags = static_cast<pa_stream_flags_t>(pulseStreamFlags(request.move));
    if (pa_stream_connect_playback(stream_, request.sinkName.constData(), &attr, flags, nullptr, nullptr) < 0
        || !connection_.waitForStream(stream_, deadline)) {
        releaseStream();
        return false;
    }
    streamUp_ = true;
    // A looping playback ends only by stop. One that started playing during the wait has its
    // end timer from then already.
    if (!looping_ && !startedTold_)
        armEndTimer(totalUs_ / 1000 + kEndGraceMs);
    const pa_buffer_attr* granted = pa_stream_get_buffer_attr(stream_);
    emitDebug(QStringLiteral("audio: sink buffer %1 rate %2 pcm %3 t %4")
                  .arg(granted != nullptr ? granted->tlength : 0)
                  .arg(request.sampleFormat.rate)
                  .arg(request.pcm.size())
                  .arg(clock_.elapsed()));
    emitDebug(QStringLiteral("audio: sink started t %1").arg(clock_.elapsed()));
    return true;
}

void PulsePlayback::stop()
{
    {
        PulseLock hold(connection_);
        releaseStream();
    }
    // No callback reads the device any more.
    pcm_.reset();
}

void PulsePlayback::releaseStream()
{
    freeTimer(connection_.loop(), &drainTimer_);
    freeTimer(connection_.loop(), &endTimer_);
    if (timingOp_ != nullptr) {
        pa_operation_cancel(timingOp_);
        pa_operation_unref(timingOp_);
        timingOp_ = nullptr;
    }
    releasePulseStream(&stream_);
    streamUp_ = false;
}

void PulsePlayback::onStreamState(pa_stream* stream, void* user)
{
    auto* self = static_cast<PulsePlayback*>(user);
    self->connection_.signal();
    if (!self->streamUp_ || self->finished_ || PA_STREAM_IS_GOOD(pa_stream_get_state(stream)))
        return;
    self->finished_ = true;
    self->emitDebug(QStringLiteral("audio: sink broke off t %1").arg(self->clock_.elapsed()));
    if (self->events_.failed)
        self->events_.failed(self->run_, Failure::BrokeOff);
}

void PulsePlayback::onStreamStarted(pa_stream*, void* user)
{
    auto* self = static_cast<PulsePlayback*>(user);
    if (self->startedTold_ || self->finished_)
        return;
    self->startedTold_ = true;
    // The server may take a while to start playing: the end is due from now.
    if (!self->looping_)
        self->armEndTimer(self->totalUs_ / 1000 + kEndGraceMs);
    self->emitDebug(QStringLiteral("audio: sink active t %1").arg(self->clock_.elapsed()));
    if (self->events_.started)
        self->events_.started(self->run_);
}

void PulsePlayback::onStreamWrite(pa_stream*, size_t length, void* user)
{
    static_cast<PulsePlayback*>(user)->feed(length);
}

void PulsePlayback::feed(size_t length)
{
    while (length > 0 && stream_ != nullptr) {
        void* buffer = nullptr;
        size_t size = length;
        if (pa_stream_begin_write(stream_, &buffer, &size) < 0 || buffer == nullptr || size == 0)
            return;
        auto* bytes = static_cast<char*>(buffer);
        const qint64 copied = pcm_ != nullptr ? pcm_->read(bytes, static_cast<qint64>(size)) : 0;
        const size_t used = copied > 0 ? static_cast<size_t>(copied) : 0;
        // After the end the stream is kept going with silence, so the server's clock runs on
        // past the last byte and shows when it has really been played.
        std::memset(bytes + used, 0, size - used);
        if (pa_stream_write(stream_, buffer, size, nullptr, 0, PA_SEEK_RELATIVE) < 0)
            return;
        length -= size;
    }
    if (!allWritten_ && pcm_ != nullptr && pcm_->atEnd()) {
        allWritten_ = true;
        // Too little to fill the server's start-up buffer: start it now.
        pa_operation* trigger = startedTold_ ? nullptr : pa_stream_trigger(stream_, nullptr, nullptr);
        if (trigger != nullptr)
            pa_operation_unref(trigger);
        scheduleDrainTick();
    }
}

void PulsePlayback::scheduleDrainTick()
{
    pa_mainloop_api* api = pa_threaded_mainloop_get_api(connection_.loop());
    struct timeval when;
    pa_timeval_add(pa_gettimeofday(&when), static_cast<pa_usec_t>(kDrainPollMs) * PA_USEC_PER_MSEC);
    if (drainTimer_ == nullptr)
        drainTimer_ = api->time_new(api, &when, &PulsePlayback::onDrainTick, this);
    else
        api->time_restart(drainTimer_, &when);
}

void PulsePlayback::armEndTimer(qint64 inMs)
{
    pa_mainloop_api* api = pa_threaded_mainloop_get_api(connection_.loop());
    struct timeval when;
    pa_timeval_add(pa_gettimeofday(&when), static_cast<pa_usec_t>(inMs) * PA_USEC_PER_MSEC);
    freeTimer(connection_.loop(), &endTimer_);
    endTimer_ = api->time_new(api, &when, &PulsePlayback::onEndTimer, this);
}

void PulsePlayback::onDrainTick(pa_mainloop_api*, pa_time_event*, const struct timeval*, void* user)
{
    auto* self = static_cast<PulsePlayback*>(user);
    if (self->stream_ == nullptr || self->finished_ || self->timingOp_ != nullptr)
        return;
    self->timingOp_ = pa_stream_update_timing_info(self->stream_, &PulsePlayback::onTimingInfo, self);
    if (self->timingOp_ == nullptr)
        self->checkPlayedOut();
}

void PulsePlayback::onTimingInfo(pa_stream*, int, void* user)
{
    auto* self = static_cast<PulsePlayback*>(user);
    if (self->timingOp_ != nullptr) {
        pa_operation_unref(self->timingOp_);
        self->timingOp_ = nullptr;
    }
    self->checkPlayedOut();
}

qint64 PulsePlayback::playedUs() const
{
    pa_usec_t played = 0;
    if (pa_stream_get_time(stream_, &played) < 0)
        played = 0;
    return static_cast<qint64>(played);
}

void PulsePlayback::checkPlayedOut()
{
    if (stream_ == nullptr || finished_ || !allWritten_)
        return;
    const qint64 played = playedUs();
    if (played < totalUs_) {
        scheduleDrainTick();
        return;
    }
    finish();
    emitDebug(QStringLiteral("audio: idle processed %1 us of %2 us t %3").arg(played).arg(totalUs_).arg(clock_.elapsed()));
    if (events_.playedOut)
        events_.playedOut(run_, played, totalUs_);
}

void PulsePlayback::onEndTimer(pa_mainloop_api*, pa_time_event*, const struct timeval*, void* user)
{
    auto* self = static_cast<PulsePlayback*>(user);
    if (self->stream_ == nullptr || self->finished_)
        return;
    // The server's clock as last heard: a hung server has not moved it since.
    const qint64 played = self->playedUs();
    self->finish();
    self->emitDebug(QStringLiteral("audio: end not played in time, %1 us of %2 us t %3")
                        .arg(played)
                        .arg(self->totalUs_)
                        .arg(self->clock_.elapsed()));
    if (self->events_.failed)
        self->events_.failed(self->run_, Failure::EndLate);
}

void PulsePlayback::finish()
{
    finished_ = true;
    freeTimer(connection_.loop(), &drainTimer_);
    freeTimer(connection_.loop(), &endTimer_);
    // The silence after the end is not needed any more.
    pa_operation* cork = pa_stream_cork(stream_, 1, nullptr, nullptr);
    if (cork != nullptr)
        pa_operation_unref(cork);
}

void PulsePlayback::emitDebug(const QString& line) const
{
    if (debug_.load() && events_.debug)
        events_.debug(line);
}
