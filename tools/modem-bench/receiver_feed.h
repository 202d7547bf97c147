// Feeds audio to a fresh receiver block by block, as a station would, recording its events
// and the CPU time of every receive call.
#ifndef MOVRA_BENCH_RECEIVER_FEED_H
#define MOVRA_BENCH_RECEIVER_FEED_H

#include "scoring.h"

#include <cstddef>
#include <vector>

struct movra_modem;

namespace bench {

struct ReceiveLog {
    std::vector<EventRecord> events;
    CallTiming timing;
};

// One receiver state at 12000 Hz for the life of the object.
class ReceiverSession {
public:
    ReceiverSession();
    ~ReceiverSession();
    ReceiverSession(const ReceiverSession &) = delete;
    ReceiverSession &operator=(const ReceiverSession &) = delete;

    bool ok() const { return modem_ != nullptr; }
    // One timed receive call.
    void feed(const float *samples, size_t count);
    const ReceiveLog &log() const { return log_; }

private:
    movra_modem *modem_;
    ReceiveLog log_;
};

// CPU time of the calling thread in seconds.
double thread_cpu_seconds();

// Samples per receive call for a block of `block_ms` (at least one).
size_t block_samples(double block_ms);

// A whole buffer through a fresh receiver in blocks of `block_ms`.
ReceiveLog feed_receiver(const float *samples, size_t count, double block_ms);

} // namespace bench

#endif
