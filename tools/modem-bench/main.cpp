// movra-modem-bench: measures how weak a signal the modem's receiver decodes, and at what CPU
// cost, by sending frames through a simulated channel into the public receive entry.
#include "false_acquisition.h"
#include "frame_source.h"
#include "noise.h"
#include "noise_only.h"
#include "options.h"
#include "report.h"
#include "threshold_search.h"
#include "trial_runner.h"

#include <cmath>
#include <cstdio>
#include <map>

namespace {

// Success figures of one mode, measured once per SNR and shared by the table and the searches.
class ModeRun {
public:
    // Keeps references to mode, frame and options, not copies, so all three must outlive the run;
    // in main the frame and the run share one loop body.
    ModeRun(const bench::Mode &mode, const bench::BuiltFrame &frame,
            const bench::Options &options, uint64_t seed)
        : mode_(mode), frame_(frame), options_(options), seed_(seed)
    {
    }

    // Measures each SNR at most once. A cached summary is returned as it is; otherwise the trials
    // run, the row is printed, the flags are updated and the summary is stored. A search that
    // probes an SNR already on the grid therefore neither reruns nor reprints it. The returned
    // reference stays valid because std::map never moves stored elements when others are inserted.
    const bench::PointSummary &at(double snr_db)
    {
        // Keys on thousandths of a dB so that SNRs differing only by rounding share one entry: 0.1
        // * 3 gives 300.00000000000006, which rounds to the same key 300 as 0.3.
        long long key = std::llround(snr_db * 1000.0);
        auto found = points_.find(key);
        if (found != points_.end())
            return found->second;
        bench::TrialOutcome slowest;
        bench::PointSummary summary =
            bench::run_point(mode_, frame_, snr_db, options_, seed_, &slowest);
        bench::print_point_row(mode_, frame_, snr_db, summary);
        // The frame start is passed in seconds, as samples divided by the sample rate: 24000
        // samples at 12000 Hz give 2.0.
        if (options_.trace_calls > 0)
            bench::print_slow_calls(slowest.traces, options_.trace_calls,
                                    (double)slowest.frame_start / (double)frame_.rate);
        any_success_ = any_success_ || summary.successes > 0;
        // Only a strictly slower call replaces the worst, so on a tie the first SNR measured keeps
        // it.
        if (summary.worst_call_s > worst_.worst_call_s) {
            worst_.worst_call_s = summary.worst_call_s;
            worst_.snr_db = snr_db;
        }
        return points_.emplace(key, summary).first->second;
    }

    bool any_success() const { return any_success_; }
    // Adds mode, rate and block size at read time, since worst_ itself holds only the slowest call
    // and its SNR.
    bench::WorstCall worst() const
    {
        bench::WorstCall row = worst_;
        row.mode = mode_;
        row.rate = frame_.rate;
        row.block_ms = options_.block_ms;
        return row;
    }

private:
    const bench::Mode &mode_;
    const bench::BuiltFrame &frame_;
    const bench::Options &options_;
    uint64_t seed_;
    std::map<long long, bench::PointSummary> points_;
    bool any_success_ = false;
    bench::WorstCall worst_;
};

// Finds the 50 % and 90 % frame-success SNRs and the 50 % header SNR within the --search range at
// --resolution. Every probe goes through run.at, so it is printed and counted in any_success and
// worst just like a grid point.
bench::ModeThresholds search_thresholds(ModeRun &run, const bench::Mode &mode,
                                        const bench::BuiltFrame &frame,
                                        const bench::Options &options)
{
    auto frame_rate = [&](double snr) { return run.at(snr).success_rate(); };
    auto header_rate = [&](double snr) { return run.at(snr).header_rate(); };
    const double low = options.search_low_db, high = options.search_high_db;
    const double step = options.resolution_db;
    bench::ModeThresholds row;
    row.mode = mode;
    row.frame_info.frame = frame.frame;
    row.frame_info.info_bit_rate = frame.info_bit_rate;
    row.frame_info.frame_bit_rate = frame.frame_bit_rate;
    row.frame_half = bench::find_threshold(frame_rate, low, high, step, 0.5);
    row.frame_most = bench::find_threshold(frame_rate, low, high, step, 0.9);
    row.header_half = bench::find_threshold(header_rate, low, high, step, 0.5);
    return row;
}

} // namespace

// Runs the noise-only, false-acquisition and after-frames measurements first, then the per-mode
// frame measurements. Exits with 2 for bad options, with 1 when the after-frames run fails or
// --expect-success finds no decoded frame, and with 0 otherwise.
int main(int argc, char **argv)
{
    bench::Options options;
    std::string error;
    if (!bench::parse_options(argc, argv, options, error)) {
        std::fprintf(stderr, "movra-modem-bench: %s\n\n%s", error.c_str(), bench::usage_text());
        return 2;
    }
    if (options.help) {
        std::printf("%s", bench::usage_text());
        return 0;
    }

    if (options.noise_only_minutes > 0.0) {
        bench::NoiseOnlyResult noise = bench::run_noise_only(options);
        bench::print_noise_only(noise, options.rate, options.block_ms);
        // Without a frame there is no start time, so -1.0 is passed where frame rows pass one.
        if (options.trace_calls > 0)
            bench::print_slow_calls(noise.traces, options.trace_calls, -1.0);
    }

    if (options.false_acq_minutes > 0.0)
        bench::print_listening(bench::run_listening(options), options.block_ms);
    if (options.after_frames > 0) {
        bench::AfterFramesResult after;
        if (!bench::run_after_frames(options, after, error)) {
            std::fprintf(stderr, "movra-modem-bench: %s\n", error.c_str());
            return 1;
        }
        bench::print_after_frames(after, options.frame_length);
    }

    bench::FrameRequest request;
    request.frame_length = options.frame_length;
    request.has_text = options.has_text;
    request.text = options.text;
    request.metadata = options.metadata;

    bool any_success = false;
    bool header_printed = false;
    std::vector<bench::ModeThresholds> thresholds;
    std::vector<bench::WorstCall> worst_calls;
    for (size_t m = 0; m < options.modes.size(); ++m) {
        const bench::Mode &mode = options.modes[m];
        bench::BuiltFrame frame;
        // A mode whose frame cannot be built is reported on a '#' line and skipped, adding no
        // threshold, no worst-call row and no successes.
        if (bench::build_frame(mode, request, options.rate, frame, error) != 0) {
            std::printf("# %s: %s\n", bench::mode_label(mode).c_str(), error.c_str());
            continue;
        }
        bench::print_frame_line(mode, frame);
        // The point header is printed once, before the first mode whose frame builds, and not at
        // all if none does.
        if (!header_printed) {
            bench::print_point_header();
            header_printed = true;
        }
        // The seed comes from the base seed, run 1 and the mode's position in the list. Modes
        // therefore get independent noise, and the same mode at another position gets different
        // noise. The noise-only run uses run 0xA0 instead.
        ModeRun run(mode, frame, options, bench::derive_seed(options.seed, 1, m));
        for (double snr : options.snrs_db)
            run.at(snr);
        if (options.bisect)
            thresholds.push_back(search_thresholds(run, mode, frame, options));
        any_success = any_success || run.any_success();
        worst_calls.push_back(run.worst());
    }
    if (!thresholds.empty())
        bench::print_thresholds(thresholds, options.trials);
    if (!worst_calls.empty())
        bench::print_worst_calls(worst_calls);

    if (options.expect_success && !any_success) {
        std::fprintf(stderr, "movra-modem-bench: no trial decoded its frame\n");
        return 1;
    }
    return 0;
}
