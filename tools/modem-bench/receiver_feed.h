// Feeds audio to a fresh receiver block by block, as a station would, recording its events
// and the CPU time of every receive call.
#ifndef MOVRA_BENCH_RECEIVER_FEED_H
#define MOVRA_BENCH_RECEIVER_FEED_H

#include "scoring.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct movra_modem;

namespace bench {

// One receive call with the receiver's counters after it, for finding slow calls.
struct CallTrace {
    double audio_end_s = 0.0; // audio fed up to the end of this call
    double cpu_s = 0.0;
    int locked = 0;
    int chirp_scans = 0;
    uint64_t raw_symbols = 0;
    uint64_t ring_fill = 0;
    std::string events; // kinds raised in the call, e.g. "3 0"
};

struct ReceiveLog {
    std::vector<EventRecord> events;
    CallTiming timing;
    std::vector<CallTrace> traces; // only when tracing
};

// One receiver state at `rate` for the life of the object.
class ReceiverSession {
public:
    explicit ReceiverSession(uint32_t rate);
    ~ReceiverSession();
    ReceiverSession(const ReceiverSession &) = delete;
    ReceiverSession &operator=(const ReceiverSession &) = delete;

    bool ok() const { return modem_ != nullptr; }
    void set_tracing(bool on) { tracing_ = on; }
    // One timed receive call.
    void feed(const float *samples, size_t count);
    const ReceiveLog &log() const { return log_; }

private:
    CallTrace trace_call(double cpu, size_t events_before) const;

    movra_modem *modem_;
    uint32_t rate_;
    ReceiveLog log_;
    bool tracing_ = false;
};

// CPU time of the calling thread in seconds.
double thread_cpu_seconds();

// Samples per receive call for a block of `block_ms` at `rate` (at least one).
size_t block_samples(double block_ms, uint32_t rate);

// A whole buffer at `rate` through a fresh receiver in blocks of `block_ms`.
ReceiveLog feed_receiver(const float *samples, size_t count, uint32_t rate, double block_ms,
                         bool trace);

} // namespace bench

#endif
