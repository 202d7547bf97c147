// Noise-only run of the benchmark: how often the receiver reports something that is not there.
#ifndef MOVRA_BENCH_NOISE_ONLY_H
#define MOVRA_BENCH_NOISE_ONLY_H

#include "options.h"
#include "receiver_feed.h"
#include "scoring.h"

namespace bench {

struct NoiseOnlyResult {
    double hours = 0.0;
    unsigned events[5] = {0, 0, 0, 0, 0}; // by kind
    PointSummary timing;                   // only the timing fields are meaningful
    std::vector<CallTrace> traces;         // of the receiver with the slowest call (tracing only)
};

// `options.noise_only_minutes` of white noise split over `options.threads` receivers.
NoiseOnlyResult run_noise_only(const Options &options);

} // namespace bench

#endif
