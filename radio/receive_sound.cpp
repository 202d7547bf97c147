// Receive-sound player: its request queue and thread, the file's loading, the choice of the
// output and the playing of the sound. Stream callbacks run on the sound library's loop thread
// under its lock, while the player's thread waits under the same lock.
#include "receive_sound.h"

#include "pulse_stream.h"

#include <QFile>

#include <pulse/pulseaudio.h>

#include <algorithm>

ReceiveSound::ReceiveSound()
    : connection_("movra-app receive sound", "movra-rx-sound")
{
}

// quit_ is set under mutex_ before the notify, so run() cannot miss it between checking its
// predicate and waiting; the connection is closed only after the join, because the player thread
// uses it.
ReceiveSound::~ReceiveSound()
{
    {
        std::lock_guard<std::mutex> guard(mutex_);
        quit_ = true;
    }
    wake_.notify_all();
    // A sound that is playing ends at the player's next look at the quit flag.
    if (thread_.joinable())
        thread_.join();
    connection_.close();
}

// Only the latest path is kept: a second load before the thread takes the first one replaces it.
void ReceiveSound::load(const QString& path)
{
    {
        std::lock_guard<std::mutex> guard(mutex_);
        pendingLoad_ = path;
        ensureThread();
    }
    wake_.notify_all();
}

// As with load, a play asked for while another is still pending replaces it.
void ReceiveSound::play(const TransmitOutput& transmit)
{
    {
        std::lock_guard<std::mutex> guard(mutex_);
        pendingPlay_ = transmit;
        ensureThread();
    }
    wake_.notify_all();
}

// Called with mutex_ held, so two requests never both start the thread; it is made on the first
// request and runs until destruction.
void ReceiveSound::ensureThread()
{
    if (!thread_.joinable())
        thread_ = std::thread([this] { run(); });
}

bool ReceiveSound::stopping()
{
    std::lock_guard<std::mutex> guard(mutex_);
    return quit_;
}

// True as soon as done holds; false on quit, when the deadline passes, or when the connection
// stops being ready.
bool ReceiveSound::waitUnlessStopping(const std::function<bool()>& done, const QDeadlineTimer& deadline)
{
    for (;;) {
        if (stopping())
            return false;
        // In short slices, so that the end of the program is seen soon.
        QDeadlineTimer slice(kQuitLookMs);
        if (deadline.deadline() < slice.deadline())
            slice = deadline;
        if (connection_.waitUntil(done, slice))
            return true;
        // A slice that ran out while the deadline is still open and the connection still ready
        // just starts another round.
        if (deadline.hasExpired() || !connection_.ready())
            return false;
    }
}

// Each round serves one request; whatever is still pending satisfies the wait's predicate at once
// on the next round. quit_ is checked first, so pending requests are dropped on quit.
void ReceiveSound::run()
{
    for (;;) {
        std::optional<QString> load;
        std::optional<TransmitOutput> play;
        {
            std::unique_lock<std::mutex> lock(mutex_);
            wake_.wait(lock, [this] { return quit_ || pendingLoad_ || pendingPlay_; });
            if (quit_)
                return;
            // A load asked for before a play is done first: the play uses the new sound.
            load.swap(pendingLoad_);
            if (!load)
                play.swap(pendingPlay_);
        }
        if (load)
            loadNow(*load);
        if (play) {
            lastOutcome_.store(playNow(*play));
            ++playsFinished_;
        }
    }
}

// An empty path means the built-in sound. A file that cannot be opened, is larger than
// kMaxFileBytes, or does not parse falls back to the built-in one; if that fails too, the clip is
// empty and playNow reports NoSound.
void ReceiveSound::loadNow(const QString& path)
{
    WavClip clip;
    QFile file(path.isEmpty() ? kBuiltInPath : path);
    const bool read = file.open(QIODevice::ReadOnly) && file.size() <= kMaxFileBytes
        && parseWavClip(file.read(kMaxFileBytes), kVolume, &clip);
    if (!read) {
        QFile builtIn(kBuiltInPath);
        if (!builtIn.open(QIODevice::ReadOnly) || !parseWavClip(builtIn.readAll(), kVolume, &clip))
            clip = WavClip();
    }
    // clip_ is replaced under the loop's lock because the write callback reads it on the loop
    // thread.
    PulseLock hold(connection_);
    clip_ = std::move(clip);
}

ReceiveSound::Outcome ReceiveSound::playNow(const TransmitOutput& transmit)
{
    if (clip_.frames() == 0)
        return Outcome::NoSound;
    // One deadline covers the connect and both device look-ups.
    const QDeadlineTimer deadline(PulseConnection::kStartTimeoutMs);
    if (!connection_.connect(deadline))
        return Outcome::NoServer;
    PulseLock hold(connection_);
    PulseConnection::Device output;
    // A default sink that cannot be found is reported as NoServer.
    if (!connection_.findNamedDevice(PulseConnection::Direction::Playback, QByteArrayLiteral("@DEFAULT_SINK@"),
                                     deadline, &output))
        return Outcome::NoServer;
    if (playsOnTransmitOutput(transmit, output, deadline))
        return Outcome::SkippedTransmitOutput;
    return streamClip(output.name);
}

bool ReceiveSound::playsOnTransmitOutput(const TransmitOutput& transmit, const PulseConnection::Device& output,
                                         const QDeadlineTimer& deadline)
{
    if (!transmit.soundCard)
        return false;
    // An empty device name is treated as sharing the default sink.
    if (transmit.deviceName.isEmpty())
        return true;
    // A saved output the server does not have is never replaced for transmitting, so the
    // default is free; one that cannot be asked about might be the default.
    PulseConnection::Device named;
    const PulseConnection::Lookup found =
        connection_.lookUpDevice(PulseConnection::Direction::Playback, transmit.deviceName, deadline, &named);
    if (found != PulseConnection::Lookup::Found)
        return found == PulseConnection::Lookup::NoAnswer;
    return named.name == output.name;
}

// The whole clip is fed from the write callback. Once written_ reaches its byte count, a drain
// waits until the server has played it, and only then is the stream let go.
ReceiveSound::Outcome ReceiveSound::streamClip(const QByteArray& sinkName)
{
    const pa_sample_spec sampleFormat = {PA_SAMPLE_FLOAT32NE, static_cast<uint32_t>(clip_.sampleRate),
                                 static_cast<uint8_t>(clip_.channels)};
    pa_channel_map map;
    // Channel positions follow the WAVE extensible order for the clip's count. An invalid rate or
    // channel count gives NoSound rather than Broken.
    if (!pa_sample_spec_valid(&sampleFormat) || pa_channel_map_init_extend(&map, sampleFormat.channels, PA_CHANNEL_MAP_WAVEEX) == nullptr)
        return Outcome::NoSound;
    pa_stream* stream = pa_stream_new(connection_.context(), "receive sound", &sampleFormat, &map);
    if (stream == nullptr)
        return Outcome::Broken;
    written_ = 0;
    pa_stream_set_state_callback(stream, &ReceiveSound::onStreamState, this);
    pa_stream_set_write_callback(stream, &ReceiveSound::onStreamWrite, this);
    const size_t totalBytes = clip_.samples.size() * sizeof(float);
    const qint64 clipMs = static_cast<qint64>(clip_.frames() * 1000 / static_cast<size_t>(clip_.sampleRate));
    // One deadline bounds both waits: the start timeout, the clip's length and kDrainSlackMs. For
    // example, 24000 frames at 48000 Hz add a clipMs of 500.
    const QDeadlineTimer deadline(PulseConnection::kStartTimeoutMs + clipMs + kDrainSlackMs);
    const auto streamEnded = [stream] { return !PA_STREAM_IS_GOOD(pa_stream_get_state(stream)); };
    // No buffer attributes are passed, so the server picks them. A stream that failed counts as
    // not played even after all its bytes were written.
    bool played = pa_stream_connect_playback(stream, sinkName.constData(), nullptr, PA_STREAM_NOFLAGS, nullptr, nullptr) >= 0
        && waitUnlessStopping([&] { return streamEnded() || written_ >= totalBytes; }, deadline) && !streamEnded();
    if (played) {
        DrainWait drain{&connection_, false};
        pa_operation* operation = pa_stream_drain(stream, &ReceiveSound::onDrained, &drain);
        played = operation != nullptr && waitUnlessStopping([&] { return streamEnded() || drain.done; }, deadline)
            && drain.done;
        if (operation != nullptr) {
            // An unanswered drain must never call back into this finished frame.
            if (!drain.done)
                pa_operation_cancel(operation);
            pa_operation_unref(operation);
        }
    }
    // Released on every path after pa_stream_new, so no callback of this stream comes after the
    // play.
    releasePulseStream(&stream);
    return played ? Outcome::Played : Outcome::Broken;
}

void ReceiveSound::onDrained(pa_stream*, int, void* user)
{
    // The success argument is not looked at: a drain that answers at all counts as done.
    auto* drain = static_cast<DrainWait*>(user);
    drain->done = true;
    drain->connection->signal();
}

void ReceiveSound::onStreamState(pa_stream*, void* user)
{
    static_cast<ReceiveSound*>(user)->connection_.signal();
}

void ReceiveSound::onStreamWrite(pa_stream* stream, size_t length, void* user)
{
    auto* self = static_cast<ReceiveSound*>(user);
    const size_t totalBytes = self->clip_.samples.size() * sizeof(float);
    // At most what the server asked for and what remains is written. For example, 9600 bytes left
    // and a request of 16384 writes 9600, and every later take is 0.
    const size_t take = std::min(length, totalBytes - self->written_);
    if (take > 0 && pa_stream_write(stream, reinterpret_cast<const char*>(self->clip_.samples.data()) + self->written_,
                                    take, nullptr, 0, PA_SEEK_RELATIVE)
            == 0)
        self->written_ += take;
    // Signalled even when nothing was written, so the waiting player thread checks written_ again.
    self->connection_.signal();
}
