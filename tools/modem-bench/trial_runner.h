// Runs benchmark trials: a frame through the channel into a fresh receiver, fed block by
// block, with every event recorded and every receive call timed.
#ifndef MOVRA_BENCH_TRIAL_RUNNER_H
#define MOVRA_BENCH_TRIAL_RUNNER_H

#include "frame_source.h"
#include "mode_table.h"
#include "options.h"
#include "receiver_feed.h"
#include "scoring.h"

#include <cstdint>

namespace bench {

struct TrialOutcome {
    TrialScore score;
    CallTiming timing;
    std::vector<CallTrace> traces; // with tracing only
    size_t frame_start = 0;        // where the frame begins in the trial's audio
};

TrialOutcome run_trial(const Mode &mode, const BuiltFrame &frame, double snr_db,
                       const Options &options, uint64_t seed, bool trace);

// `options.trials` trials at one SNR on `options.threads` threads. Trial i uses the same
// seed at every SNR, so points of one mode differ only in the noise level.
// With `slowest_trial` the outcome of the trial with the slowest receive call is kept, with
// its calls traced when options.trace_calls asks for it.
PointSummary run_point(const Mode &mode, const BuiltFrame &frame, double snr_db,
                       const Options &options, uint64_t run_seed,
                       TrialOutcome *slowest_trial = nullptr);

} // namespace bench

#endif
