// Pacing of the server's TX chrono requests: the samples answered may run ahead of real time
// by at most one budget, so a server that asks faster than audio plays (or asks and never
// reads the answers) cannot make the station build and send audio without limit.
#pragma once

#include <cstdint>

namespace movra::tci {

class TxChronoPacer {
public:
    // Samples per second the answers may carry in the long run.
    static constexpr int64_t kSampleRate = 12000;
    // Samples that may be answered at once ahead of that rate: one second of audio.
    static constexpr int64_t kBudgetSamples = 12000;

    // Starts with the whole budget available.
    TxChronoPacer() = default;

    // True when a request for samples may be answered at nowMs (a monotonic clock), and
    // takes them from the budget; false leaves the budget as it was.
    bool admit(int64_t samples, int64_t nowMs);
    // Back to a full budget, as on a new connection.
    void reset();

private:
    // Adds the samples earned since the last call, up to the budget.
    void refill(int64_t nowMs);

    int64_t available_ = kBudgetSamples;  // samples that may be answered now
    int64_t lastMs_ = 0;                  // clock reading of the last refill
    int64_t remainderMs_ = 0;             // sample-milliseconds earned but not yet a whole sample
    bool started_ = false;                // lastMs_ holds a reading
};

} // namespace movra::tci
