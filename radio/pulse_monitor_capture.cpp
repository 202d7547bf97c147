// PulseAudio monitor capture. Callbacks run on the library's loop thread with its lock held;
// read() and close() take the same lock, so the pending bytes need no other guard.
#include "pulse_monitor_capture.h"

#include "pulse_stream.h"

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

PulseMonitorCapture::PulseMonitorCapture()
    : connection_("movra-app system audio", "movra-sysaudio")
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

bool PulseMonitorCapture::open(const QDeadlineTimer& deadline)
{
    // close() ends the connection too: the one made now is fresh, whatever the server did.
    close();
    if (!connection_.connect(deadline))
        return false;
    PulseLock hold(connection_);
    streamUp_ = openStream(deadline);
    return streamUp_;
}

bool PulseMonitorCapture::lost() const
{
    return lost_.load();
}

bool PulseMonitorCapture::openStream(const QDeadlineTimer& deadline)
{
    const pa_sample_spec format = { PA_SAMPLE_FLOAT32NE, kSampleRate, kChannels };
    stream_ = pa_stream_new(connection_.context(), "system audio", &format, nullptr);
    if (stream_ == nullptr)
        return false;
    pa_stream_set_state_callback(stream_, &PulseMonitorCapture::onStreamState, this);
    pa_stream_set_read_callback(stream_, &PulseMonitorCapture::onStreamRead, this);
    return connectRecordStream(stream_, "@DEFAULT_MONITOR@", kFragmentMs)
        && connection_.waitForStream(stream_, deadline);
}

QByteArray PulseMonitorCapture::read()
{
    QByteArray out;
    PulseLock hold(connection_);
    out.swap(pending_);
    return out;
}

void PulseMonitorCapture::close()
{
    {
        PulseLock hold(connection_);
        releasePulseStream(&stream_);
        streamUp_ = false;
    }
    connection_.close();
    pending_.clear();
    lost_.store(false);
}

void PulseMonitorCapture::onStreamState(pa_stream* stream, void* user)
{
    auto* self = static_cast<PulseMonitorCapture*>(user);
    self->connection_.signal();
    // A stream ends this way only when the server drops it: it went away or removed the sink.
    if (self->streamUp_ && !PA_STREAM_IS_GOOD(pa_stream_get_state(stream)))
        self->lost_.store(true);
}

void PulseMonitorCapture::onStreamRead(pa_stream* stream, size_t, void* user)
{
    auto* self = static_cast<PulseMonitorCapture*>(user);
    // A hole in the stream is silence, like an all-zero fragment: both are left out.
    drainRecordStream(stream, [self](const void* data, size_t length) { self->appendUnlessSilent(data, length); });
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
