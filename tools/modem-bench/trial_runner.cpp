// One benchmark trial and a point of many trials over worker threads.
#include "trial_runner.h"

#include "channel.h"
#include "noise.h"

#include <algorithm>
#include <atomic>
#include <thread>

namespace bench {

// Passes the frame through the simulated channel, feeds the result to a fresh receiver, and scores
// the events. The configured offset serves as the true frequency offset.
TrialOutcome run_trial(const Mode &mode, const BuiltFrame &frame, double snr_db,
                       const Options &options, uint64_t seed, bool trace)
{
    ChannelParams params;
    params.rate = frame.rate;
    params.snr_db = snr_db;
    params.ppm = options.ppm;
    params.offset_hz = options.offset_hz;
    params.drift_hz_per_s = options.drift_hz_per_s;
    params.seed = seed;
    ChannelSignal signal = make_channel_signal(frame.samples, params);

    ReceiveLog log =
        feed_receiver(signal.samples.data(), signal.samples.size(), frame.rate, options.block_ms,
                      trace);
    TrialOutcome outcome;
    outcome.score = score_trial(log.events, frame.frame, mode, options.offset_hz);
    outcome.timing = log.timing;
    outcome.traces = std::move(log.traces);
    // Kept so print_slow_calls can show where the frame begins within the trial's audio.
    outcome.frame_start = signal.frame_start;
    return outcome;
}

PointSummary run_point(const Mode &mode, const BuiltFrame &frame, double snr_db,
                       const Options &options, uint64_t run_seed, TrialOutcome *slowest_trial)
{
    // Outcomes are sized up front, so each worker writes only to the slot whose index it drew and
    // never resizes the shared vector.
    std::vector<TrialOutcome> outcomes(options.trials);
    std::atomic<unsigned> next{0};
    auto worker = [&]() {
        // The atomic counter hands out each trial index exactly once. Each seed is derived from
        // run_seed and the trial index, not from the thread that runs it. Calls are traced only
        // when a slowest trial is wanted and trace_calls is positive.
        for (unsigned i = next++; i < options.trials; i = next++)
            outcomes[i] = run_trial(mode, frame, snr_db, options, derive_seed(run_seed, 0, i),
                                    slowest_trial && options.trace_calls > 0);
    };
    // The calling thread also runs the worker, so only threads minus one are spawned. With zero
    // threads the caller still runs every trial alone.
    unsigned threads = std::min(options.threads, options.trials);
    std::vector<std::thread> pool;
    for (unsigned t = 1; t < threads; ++t)
        pool.emplace_back(worker);
    worker();
    for (std::thread &thread : pool)
        thread.join();

    if (slowest_trial) {
        size_t slowest = 0;
        // On equal worst calls, the earliest trial is kept.
        for (size_t i = 1; i < outcomes.size(); ++i) {
            if (outcomes[i].timing.worst_call_s > outcomes[slowest].timing.worst_call_s)
                slowest = i;
        }
        *slowest_trial = outcomes[slowest];
    }
    std::vector<TrialScore> scores;
    std::vector<CallTiming> timings;
    for (const TrialOutcome &outcome : outcomes) {
        scores.push_back(outcome.score);
        timings.push_back(outcome.timing);
    }
    // Scores and timings are gathered in trial order; summarize pairs no entries across the two
    // lists.
    return summarize(scores, timings);
}

} // namespace bench
