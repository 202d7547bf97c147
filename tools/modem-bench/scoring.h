// Scoring of benchmark trials: what the receiver reported against what was sent, and the
// summary of many trials at one mode and SNR.
#ifndef MOVRA_BENCH_SCORING_H
#define MOVRA_BENCH_SCORING_H

#include "mode_table.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace bench {

// One receiver event as the benchmark keeps it.
struct EventRecord {
    int kind = -1; // 0 header, 1 frame, 2 frame failed, 3 preamble, 4 signal without header
    uint8_t mode[4] = {0, 0, 0, 0};
    double snr_db = 0.0;
    double symbol_error_ratio = 0.0;
    double freq_offset_hz = 0.0;
    uint64_t sample_pos = 0;
    std::vector<uint8_t> frame; // kind 1 only
    // Kind 2: whether the frame was given up before all its payload symbols were in (pilot,
    // gap or ring rules) rather than failing its decode.
    bool abandoned = false;
};

// CPU time of the receive calls of one run.
struct CallTiming {
    double cpu_s = 0.0;
    double audio_s = 0.0;
    double worst_call_s = 0.0;
    // Worst call in which no frame ended (no kind 1 or 2), i.e. while searching or tracking.
    double worst_search_call_s = 0.0;
    size_t calls = 0;

    void add_call(double cpu, bool frame_ended);
};

struct TrialScore {
    bool success = false;        // a frame event carried exactly the frame sent
    unsigned false_decodes = 0;  // frame events carrying anything else
    bool header_found = false;   // a header event with the mode sent
    unsigned failures = 0;       // kind 2
    unsigned abandoned = 0;      // kind 2 before the last payload symbol
    unsigned no_header = 0;      // kind 4
    unsigned preambles = 0;      // kind 3
    // From the successful frame event; not a number without one.
    double offset_error_hz;
    double snr_reading_db;
    double symbol_error_ratio;
};

TrialScore score_trial(const std::vector<EventRecord> &events, const std::vector<uint8_t> &sent,
                       const Mode &mode, double true_offset_hz);

struct PointSummary {
    unsigned trials = 0;
    unsigned successes = 0;
    unsigned false_decodes = 0;
    unsigned headers = 0;
    unsigned failures = 0;
    unsigned abandoned = 0;
    unsigned no_header = 0;
    double mean_abs_offset_error_hz; // over successes; not a number without one
    double mean_snr_reading_db;
    double mean_symbol_error_ratio;
    double real_time_factor = 0.0; // receive CPU time / audio time
    double worst_call_s = 0.0;
    double worst_search_call_s = 0.0;
    double cpu_per_frame_s = 0.0; // receive CPU time per trial (one frame each)

    double success_rate() const { return trials ? (double)successes / trials : 0.0; }
    double header_rate() const { return trials ? (double)headers / trials : 0.0; }
};

PointSummary summarize(const std::vector<TrialScore> &scores,
                       const std::vector<CallTiming> &timings);

} // namespace bench

#endif
