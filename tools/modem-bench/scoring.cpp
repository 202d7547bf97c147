// Trial scoring and per-point summaries of the modem benchmark.
#include "scoring.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace bench {

namespace {

// Marks a figure with no data. number() in the report prints it as "-".
const double kNaN = std::numeric_limits<double>::quiet_NaN();

double mean_or_nan(double sum, unsigned count)
{
    // A count of zero gives NaN rather than dividing by zero.
    return count ? sum / count : kNaN;
}

} // namespace

void CallTiming::add_call(double cpu, bool frame_ended)
{
    // Each call adds to the run's total and to the call count, and may raise the worst call.
    cpu_s += cpu;
    ++calls;
    worst_call_s = std::max(worst_call_s, cpu);
    // Calls that ended a frame are left out of the search worst, so a frame's final decode cost
    // does not hide the cost of searching and tracking.
    if (!frame_ended)
        worst_search_call_s = std::max(worst_search_call_s, cpu);
}

TrialScore score_trial(const std::vector<EventRecord> &events, const std::vector<uint8_t> &sent,
                       const Mode &mode, double true_offset_hz)
{
    TrialScore score;
    // These stay NaN unless a frame event matches the sent frame.
    score.offset_error_hz = kNaN;
    score.snr_reading_db = kNaN;
    score.symbol_error_ratio = kNaN;
    // The expected header mode is a leading 1 followed by fec, speed and band. A header counts
    // only when all four bytes match.
    const uint8_t sent_mode[4] = {1, (uint8_t)mode.fec, (uint8_t)mode.speed, (uint8_t)mode.band};
    for (const EventRecord &event : events) {
        switch (event.kind) {
        case 0:
            if (std::equal(sent_mode, sent_mode + 4, event.mode))
                score.header_found = true;
            break;
        case 1:
            // Only the first matching frame sets success and the readings. A later identical frame
            // is neither a success nor a false decode; any differing frame counts as false.
            if (!score.success && event.frame == sent) {
                score.success = true;
                // Reported minus true offset. For example, 12.5 Hz reported against 10 Hz applied
                // gives 2.5 Hz.
                score.offset_error_hz = event.freq_offset_hz - true_offset_hz;
                score.snr_reading_db = event.snr_db;
                score.symbol_error_ratio = event.symbol_error_ratio;
            } else if (event.frame != sent) {
                ++score.false_decodes;
            }
            break;
        case 2:
            ++score.failures;
            // Abandoned failures are a subset of failures, not a separate count.
            score.abandoned += event.abandoned ? 1 : 0;
            break;
        case 3:
            ++score.preambles;
            break;
        case 4:
            ++score.no_header;
            break;
        default:
            break;
        }
    }
    return score;
}

PointSummary summarize(const std::vector<TrialScore> &scores,
                       const std::vector<CallTiming> &timings)
{
    PointSummary summary;
    double offset_sum = 0.0, snr_sum = 0.0, ser_sum = 0.0;
    unsigned ser_count = 0;
    for (const TrialScore &score : scores) {
        ++summary.trials;
        summary.false_decodes += score.false_decodes;
        summary.failures += score.failures;
        summary.abandoned += score.abandoned;
        summary.no_header += score.no_header;
        summary.headers += score.header_found ? 1 : 0;
        // Failed trials add to the counts above but not to the means below.
        if (!score.success)
            continue;
        ++summary.successes;
        // The absolute value keeps opposite-signed errors from cancelling in the mean.
        offset_sum += std::fabs(score.offset_error_hz);
        snr_sum += score.snr_reading_db;
        // The receiver marks a ratio it could not measure with a negative value.
        if (score.symbol_error_ratio >= 0.0) {
            ser_sum += score.symbol_error_ratio;
            ++ser_count;
        }
    }
    // The offset and SNR means are over successes. The symbol error mean is only over successes
    // that had a measured ratio.
    summary.mean_abs_offset_error_hz = mean_or_nan(offset_sum, summary.successes);
    summary.mean_snr_reading_db = mean_or_nan(snr_sum, summary.successes);
    summary.mean_symbol_error_ratio = mean_or_nan(ser_sum, ser_count);

    double cpu = 0.0, audio = 0.0;
    for (const CallTiming &timing : timings) {
        cpu += timing.cpu_s;
        audio += timing.audio_s;
        summary.worst_call_s = std::max(summary.worst_call_s, timing.worst_call_s);
        summary.worst_search_call_s =
            std::max(summary.worst_search_call_s, timing.worst_search_call_s);
    }
    // Real-time factor is CPU time over audio time. For example, 0.3 s of CPU for 60 s of audio
    // gives 0.005.
    summary.real_time_factor = audio > 0.0 ? cpu / audio : 0.0;
    // Each timing is one trial, so this is CPU time per trial.
    summary.cpu_per_frame_s = timings.empty() ? 0.0 : cpu / (double)timings.size();
    return summary;
}

} // namespace bench
