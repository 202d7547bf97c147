// PulseAudio monitor capture. Callbacks run on the library's loop thread with its lock held;
// read() and close() take the same lock, so the pending bytes need no other guard.
#include "pulse_monitor_capture.h"

#include <pulse/pulseaudio.h>

#include <algorithm>

namespace {

// Frames of exact digital zero are what an idle output plays: they carry nothing.
bool allZero(const void* data, size_t length)
{
    const auto* bytes = static_cast<const unsigned char*>(data);
    return std::all_of(bytes, bytes + length, [](unsigned char b) { return b == 0; });
}

} // namespace

PulseMonitorCapture::PulseMonitorCapture(int openTimeoutMs)
    : openTimeoutMs_(openTimeoutMs)
{
}

PulseMonitorCapture::~PulseMonitorCapture()
{
    close();
}

QAudioFormat PulseMonitorCapture::format() const
{
    QAudioFormat format;
    format.setSampleRate(kSampleRate);
    format.setChannelCount(kChannels);
    format.setSampleFormat(QAudioFormat::Float);
    return format;
}

bool PulseMonitorCapture::open()
{
    close();
    mainloop_ = pa_threaded_mainloop_new();
    if (mainloop_ == nullptr)
        return false;
    context_ = pa_context_new(pa_threaded_mainloop_get_api(mainloop_), "movra-app system audio");
    if (context_ == nullptr)
        return false;
    pa_context_set_state_callback(context_, &PulseMonitorCapture::onContextState, this);
    if (pa_context_connect(context_, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0)
        return false;
    if (pa_threaded_mainloop_start(mainloop_) < 0)
        return false;
    pa_threaded_mainloop_lock(mainloop_);
    openTimedOut_ = false;
    pa_mainloop_api* api = pa_threaded_mainloop_get_api(mainloop_);
    struct timeval deadline;
    pa_timeval_add(pa_gettimeofday(&deadline), static_cast<pa_usec_t>(openTimeoutMs_) * PA_USEC_PER_MSEC);
    openTimer_ = api->time_new(api, &deadline, &PulseMonitorCapture::onOpenTimeout, this);
    const bool ok = waitForContext() && waitForStream();
    if (openTimer_ != nullptr) {
        api->time_free(openTimer_);
        openTimer_ = nullptr;
    }
    pa_threaded_mainloop_unlock(mainloop_);
    return ok;
}

bool PulseMonitorCapture::waitForContext()
{
    for (;;) {
        const pa_context_state_t state = pa_context_get_state(context_);
        if (state == PA_CONTEXT_READY)
            return true;
        if (!PA_CONTEXT_IS_GOOD(state) || openTimedOut_)
            return false;
        pa_threaded_mainloop_wait(mainloop_);
    }
}

bool PulseMonitorCapture::waitForStream()
{
    const pa_sample_spec format = { PA_SAMPLE_FLOAT32NE, kSampleRate, kChannels };
    stream_ = pa_stream_new(context_, "system audio", &format, nullptr);
    if (stream_ == nullptr)
        return false;
    pa_stream_set_state_callback(stream_, &PulseMonitorCapture::onStreamState, this);
    pa_stream_set_read_callback(stream_, &PulseMonitorCapture::onStreamRead, this);
    pa_buffer_attr attr;
    attr.maxlength = static_cast<uint32_t>(-1);
    attr.tlength = static_cast<uint32_t>(-1);
    attr.prebuf = static_cast<uint32_t>(-1);
    attr.minreq = static_cast<uint32_t>(-1);
    attr.fragsize = static_cast<uint32_t>(pa_usec_to_bytes(20000, &format));
    if (pa_stream_connect_record(stream_, "@DEFAULT_MONITOR@", &attr, PA_STREAM_ADJUST_LATENCY) < 0)
        return false;
    for (;;) {
        const pa_stream_state_t state = pa_stream_get_state(stream_);
        if (state == PA_STREAM_READY)
            return true;
        if (!PA_STREAM_IS_GOOD(state) || openTimedOut_)
            return false;
        pa_threaded_mainloop_wait(mainloop_);
    }
}

QByteArray PulseMonitorCapture::read()
{
    QByteArray out;
    if (mainloop_ == nullptr)
        return out;
    pa_threaded_mainloop_lock(mainloop_);
    out.swap(pending_);
    pa_threaded_mainloop_unlock(mainloop_);
    return out;
}

void PulseMonitorCapture::close()
{
    if (mainloop_ != nullptr)
        pa_threaded_mainloop_lock(mainloop_);
    if (stream_ != nullptr) {
        pa_stream_set_read_callback(stream_, nullptr, nullptr);
        pa_stream_set_state_callback(stream_, nullptr, nullptr);
        pa_stream_disconnect(stream_);
        pa_stream_unref(stream_);
        stream_ = nullptr;
    }
    if (context_ != nullptr) {
        pa_context_set_state_callback(context_, nullptr, nullptr);
        pa_context_disconnect(context_);
        pa_context_unref(context_);
        context_ = nullptr;
    }
    if (mainloop_ != nullptr) {
        pa_threaded_mainloop_unlock(mainloop_);
        pa_threaded_mainloop_stop(mainloop_);
        pa_threaded_mainloop_free(mainloop_);
        mainloop_ = nullptr;
    }
    pending_.clear();
}

void PulseMonitorCapture::onContextState(pa_context*, void* user)
{
    auto* self = static_cast<PulseMonitorCapture*>(user);
    pa_threaded_mainloop_signal(self->mainloop_, 0);
}

void PulseMonitorCapture::onOpenTimeout(pa_mainloop_api*, pa_time_event*, const struct timeval*, void* user)
{
    auto* self = static_cast<PulseMonitorCapture*>(user);
    self->openTimedOut_ = true;
    pa_threaded_mainloop_signal(self->mainloop_, 0);
}

void PulseMonitorCapture::onStreamState(pa_stream*, void* user)
{
    auto* self = static_cast<PulseMonitorCapture*>(user);
    pa_threaded_mainloop_signal(self->mainloop_, 0);
}

void PulseMonitorCapture::onStreamRead(pa_stream* stream, size_t, void* user)
{
    auto* self = static_cast<PulseMonitorCapture*>(user);
    const void* data = nullptr;
    size_t length = 0;
    while (pa_stream_readable_size(stream) > 0) {
        if (pa_stream_peek(stream, &data, &length) < 0 || length == 0)
            return;
        // A null pointer marks a hole in the stream: silence, like an all-zero fragment.
        if (data != nullptr)
            self->appendUnlessSilent(data, length);
        pa_stream_drop(stream);
    }
}

void PulseMonitorCapture::appendUnlessSilent(const void* data, size_t length)
{
    if (allZero(data, length))
        return;
    const qsizetype frameBytes = kChannels * 4;
    const qsizetype room = (kMaxPendingBytes - pending_.size()) / frameBytes * frameBytes;
    const qsizetype take = std::min<qsizetype>(room, static_cast<qsizetype>(length) / frameBytes * frameBytes);
    if (take > 0)
        pending_.append(static_cast<const char*>(data), take);
}
