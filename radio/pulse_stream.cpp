// Record-stream set-up and draining and stream release, shared by the sound-server streams.
#include "pulse_stream.h"

#include <pulse/pulseaudio.h>

// Every stream asks the server to fit its latency to the requested buffer sizes; a pinned stream
// also gets the flag that keeps the server from moving it, so losing its device fails the stream.
unsigned pulseStreamFlags(PulseStreamMove move)
{
    return PA_STREAM_ADJUST_LATENCY | (move == PulseStreamMove::Pinned ? PA_STREAM_DONT_MOVE : 0);
}

bool connectRecordStream(pa_stream* stream, const char* device, int fragmentMs, PulseStreamMove move)
{
    const pa_sample_spec* sampleFormat = pa_stream_get_sample_spec(stream);
    if (sampleFormat == nullptr)
        return false;
    pa_buffer_attr attr;
    attr.maxlength = static_cast<uint32_t>(-1);
    attr.tlength = static_cast<uint32_t>(-1);
    attr.prebuf = static_cast<uint32_t>(-1);
    attr.minreq = static_cast<uint32_t>(-1);
    // fragmentMs becomes bytes in the stream's own sample format: 20 ms of 48000 Hz two-channel
    // float32 is 960 frames of 8 bytes, 7680 bytes.
    const pa_usec_t fragmentUs = static_cast<pa_usec_t>(fragmentMs) * PA_USEC_PER_MSEC;
    attr.fragsize = static_cast<uint32_t>(pa_usec_to_bytes(fragmentUs, sampleFormat));
    return pa_stream_connect_record(stream, device, &attr, static_cast<pa_stream_flags_t>(pulseStreamFlags(move))) >= 0;
}

void drainRecordStream(pa_stream* stream, const PulseFragmentCall& take)
{
    const void* data = nullptr;
    size_t length = 0;
    // Each peek must be followed by a drop, holes included, or the same fragment is handed out
    // again; a failed or empty peek ends the draining and leaves the rest for the next read
    // callback.
    while (pa_stream_readable_size(stream) > 0) {
        if (pa_stream_peek(stream, &data, &length) < 0 || length == 0)
            return;
        // A null pointer marks a hole: there is nothing to hand over, only to drop.
        if (data != nullptr)
            take(data, length);
        pa_stream_drop(stream);
    }
}

void releasePulseStream(pa_stream** stream)
{
    if (*stream == nullptr)
        return;
    // The callbacks are cleared before the disconnect, because disconnecting changes the stream's
    // state and would otherwise call back into an owner that may already be going away.
    pa_stream_set_state_callback(*stream, nullptr, nullptr);
    pa_stream_set_read_callback(*stream, nullptr, nullptr);
    pa_stream_set_write_callback(*stream, nullptr, nullptr);
    pa_stream_set_started_callback(*stream, nullptr, nullptr);
    pa_stream_disconnect(*stream);
    pa_stream_unref(*stream);
    *stream = nullptr;
}
