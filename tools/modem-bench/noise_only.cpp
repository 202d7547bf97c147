// Feeds white noise to receivers and counts their events.
#include "noise_only.h"

#include "frame_source.h"
#include "noise.h"

#include <algorithm>
#include <thread>

namespace bench {

namespace {

// The receiver measures ratios, so the level only has to be ordinary for a sound card.
const double kNoiseSigma = 0.1;

// Feeds noise in blocks of block_ms, the last one possibly shorter. It stops early once the
// session is no longer ok and returns its log either way.
ReceiveLog noise_run(size_t samples, uint32_t rate, double block_ms, uint64_t seed, bool trace)
{
    ReceiverSession session(rate);
    session.set_tracing(trace);
    GaussianNoise noise(seed);
    const size_t block = block_samples(block_ms, rate);
    std::vector<float> buffer(block);
    for (size_t done = 0; done < samples && session.ok(); done += block) {
        size_t n = samples - done < block ? samples - done : block;
        // The buffer is zeroed first because add_noise adds to the samples it is given.
        std::fill(buffer.begin(), buffer.begin() + (long)n, 0.0f);
        add_noise(buffer.data(), n, kNoiseSigma, noise);
        session.feed(buffer.data(), n);
    }
    return session.log();
}

} // namespace

NoiseOnlyResult run_noise_only(const Options &options)
{
    const unsigned runs = options.threads;
    const size_t total = (size_t)(options.noise_only_minutes * 60.0 * options.rate);
    std::vector<ReceiveLog> logs(runs);
    std::vector<std::thread> pool;
    for (unsigned r = 0; r < runs; ++r) {
        // Splits the samples evenly, with the remainder going to the first runs: 10 samples over 3
        // runs give 4, 3 and 3.
        size_t share = total / runs + (r < total % runs ? 1 : 0);
        // Each thread writes only its own logs[r], so no two threads write the same element, and
        // the logs are read only after the joins below.
        pool.emplace_back([&, r, share]() {
            logs[r] = noise_run(share, options.rate, options.block_ms, derive_seed(options.seed, 0xA0, r),
                                options.trace_calls > 0);
        });
    }
    for (std::thread &thread : pool)
        thread.join();

    NoiseOnlyResult result;
    std::vector<TrialScore> no_scores;
    std::vector<CallTiming> timings;
    double audio = 0.0;
    for (const ReceiveLog &log : logs) {
        for (const EventRecord &event : log.events) {
            // Event kinds outside 0..4 are not counted.
            if (event.kind >= 0 && event.kind < 5)
                ++result.events[event.kind];
        }
        timings.push_back(log.timing);
        audio += log.timing.audio_s;
    }
    // Hours come from the audio the receivers report, not from the requested minutes.
    result.hours = audio / 3600.0;
    size_t slowest = 0;
    // On equal worst calls, the earlier receiver's traces are kept.
    for (size_t r = 1; r < logs.size(); ++r) {
        if (logs[r].timing.worst_call_s > logs[slowest].timing.worst_call_s)
            slowest = r;
    }
    result.traces = std::move(logs[slowest].traces);
    // With no scores, only the timing fields of the summary carry data.
    result.timing = summarize(no_scores, timings);
    return result;
}

} // namespace bench
