// Sound-server capture. Stream callbacks run on the loop thread under its lock; the pending
// bytes have a mutex of their own, so take() never waits on the library.
#include "pulse_capture.h"

#include "pulse_stream.h"

#include <pulse/pulseaudio.h>

#include <algorithm>

PulseCapture::PulseCapture(ReadyCall ready, LostCall lost)
    : ready_(std::move(ready))
    , lost_(std::move(lost))
    , connection_("movra-app capture", "movra-listen")
{
}

// The stream is released first, while the context it belongs to still exists; only then is the
// connection and its loop thread ended.
PulseCapture::~PulseCapture()
{
    close();
    connection_.close();
}

bool PulseCapture::open(const QByteArray& name, const QDeadlineTimer& deadline)
{
    close();
    // Reset on each open. Only a Missing answer for a non-empty name sets it again, so a timeout
    // or a missing default source does not count.
    sourceMissing_ = false;
    if (!connection_.connect(deadline))
        return false;
    PulseLock hold(connection_);
    PulseConnection::Device device;
    const PulseConnection::Lookup found =
        connection_.findChosenDevice(PulseConnection::Direction::Record, name, deadline, &device);
    if (found != PulseConnection::Lookup::Found) {
        sourceMissing_ = found == PulseConnection::Lookup::Missing && !name.isEmpty();
        return false;
    }
    // Clamping keeps the count valid for the uint8_t field. The stream is always native 32-bit
    // float whatever the device's own format, which is why format_ is Float.
    const int channels = std::clamp<int>(device.sampleFormat.channels, 1, PA_CHANNELS_MAX);
    const pa_sample_spec sampleFormat = {PA_SAMPLE_FLOAT32NE, device.sampleFormat.rate, static_cast<uint8_t>(channels)};
    if (!pa_sample_spec_valid(&sampleFormat))
        return false;
    format_.setSampleRate(static_cast<int>(sampleFormat.rate));
    format_.setChannelCount(channels);
    format_.setSampleFormat(QAudioFormat::Float);
    description_ = device.description;
    // Four bytes per float sample over kMaxPendingSeconds: for example, 48000 Hz stereo gives
    // 48000 * 2 * 4 * 2 = 768000 bytes.
    maxPending_ = static_cast<qsizetype>(sampleFormat.rate) * channels * 4 * kMaxPendingSeconds;
    pa_channel_map map = device.channels;
    // The device's channel map is kept when it fits the sample spec; otherwise a default map of
    // that channel count is used.
    if (!pa_channel_map_compatible(&map, &sampleFormat))
        pa_channel_map_init_extend(&map, sampleFormat.channels, PA_CHANNEL_MAP_DEFAULT);
    stream_ = pa_stream_new(connection_.context(), "receive", &sampleFormat, &map);
    if (stream_ == nullptr)
        return false;
    pa_stream_set_state_callback(stream_, &PulseCapture::onStreamState, this);
    pa_stream_set_read_callback(stream_, &PulseCapture::onStreamRead, this);
    // A stream on the default source may be moved by the server; a named one stays pinned to its
    // device.
    const PulseStreamMove move = name.isEmpty() ? PulseStreamMove::Allowed : PulseStreamMove::Pinned;
    if (!connectRecordStream(stream_, device.name.constData(), kFragmentMs, move)
        || !connection_.waitForStream(stream_, deadline)) {
        // A failed connect leaves stream_ null again.
        releasePulseStream(&stream_);
        return false;
    }
    // Set only once the stream is ready, so state changes during connecting are never reported as
    // a loss.
    streamUp_ = true;
    return true;
}

void PulseCapture::close()
{
    {
        // Releasing under the loop lock means no stream callback runs at the same time, and none
        // can come after.
        PulseLock hold(connection_);
        releasePulseStream(&stream_);
        streamUp_ = false;
        lostReported_ = false;
    }
    std::lock_guard<std::mutex> guard(pendingMutex_);
    pending_.clear();
    readyPending_ = false;
}

bool PulseCapture::lacksSource(const QByteArray& name, const QDeadlineTimer& deadline)
{
    if (name.isEmpty())
        return false;
    PulseLock hold(connection_);
    PulseConnection::Device device;
    return connection_.lookUpDevice(PulseConnection::Direction::Record, name, deadline, &device)
        == PulseConnection::Lookup::Missing;
}

QByteArray PulseCapture::take()
{
    QByteArray out;
    std::lock_guard<std::mutex> guard(pendingMutex_);
    // The swap hands over the whole buffer and leaves pending_ empty. Clearing readyPending_
    // re-arms ready_ for the next append.
    out.swap(pending_);
    readyPending_ = false;
    return out;
}

void PulseCapture::onStreamState(pa_stream* stream, void* user)
{
    auto* self = static_cast<PulseCapture*>(user);
    // Wakes waitForStream in open on every state change.
    self->connection_.signal();
    const pa_stream_state_t state = pa_stream_get_state(stream);
    // The loss is reported once per open, and only for a stream that had come up.
    if (self->streamUp_ && !PA_STREAM_IS_GOOD(state) && !self->lostReported_) {
        self->lostReported_ = true;
        if (self->lost_)
            self->lost_();
    }
}

void PulseCapture::onStreamRead(pa_stream* stream, size_t, void* user)
{
    auto* self = static_cast<PulseCapture*>(user);
    drainRecordStream(stream, [self](const void* data, size_t length) { self->append(data, length); });
}

void PulseCapture::append(const void* data, size_t length)
{
    const qsizetype frameBytes = format_.bytesPerFrame();
    if (frameBytes <= 0)
        return;
    bool wake = false;
    {
        std::lock_guard<std::mutex> guard(pendingMutex_);
        // Both the free room and the block are cut to whole frames. For example, with 8-byte
        // stereo frames, room 20 becomes 16 and a 30-byte block becomes 24, so 16 bytes are kept
        // and the rest is dropped.
        const qsizetype room = (maxPending_ - pending_.size()) / frameBytes * frameBytes;
        const qsizetype take = std::min<qsizetype>(room, static_cast<qsizetype>(length) / frameBytes * frameBytes);
        if (take <= 0)
            return;
        pending_.append(static_cast<const char*>(data), take);
        // Wakes the owner only when the buffer turns non-empty. ready_ runs outside pendingMutex_,
        // so it may call take without a deadlock.
        wake = !readyPending_;
        readyPending_ = true;
    }
    if (wake && ready_)
        ready_();
}
