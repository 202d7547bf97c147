// Small steps every sound-server stream takes on the library's loop thread: connecting a record
// stream, handing over what it holds, and letting a stream go so that none of its callbacks
// comes again.
#pragma once

#include <cstddef>
#include <functional>

struct pa_stream;

// Called with one recorded fragment; the bytes are valid only during the call.
using PulseFragmentCall = std::function<void(const void* data, size_t length)>;

// Whether the server may move a stream to another device. A stream on a device the operator
// chose by name is pinned: when that device goes away the stream fails, instead of being moved
// to whatever the server picks.
enum class PulseStreamMove { Allowed, Pinned };

// With the loop's lock held: connects stream to record from the device called device, in
// blocks of about fragmentMs of audio in the stream's own format, all other buffer sizes left
// to the server; false when the library refuses.
bool connectRecordStream(pa_stream* stream, const char* device, int fragmentMs,
                         PulseStreamMove move = PulseStreamMove::Allowed);

// The connection flags of a stream that may or may not move.
unsigned pulseStreamFlags(PulseStreamMove move);

// With the loop's lock held: hands every fragment the record stream holds to take, in order,
// and drops it from the stream; holes in the stream (nothing was recorded there) are skipped.
void drainRecordStream(pa_stream* stream, const PulseFragmentCall& take);

// With the loop's lock held: clears the stream's callbacks, disconnects and unrefs it, and sets
// *stream to null; does nothing when it already is null.
void releasePulseStream(pa_stream** stream);
