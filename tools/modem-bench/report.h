// Printed output of the modem benchmark: one row per mode and SNR, the SNR thresholds per
// mode and the noise-only figures. Numbers are printed in the C locale (the tool never
// changes it).
#ifndef MOVRA_BENCH_REPORT_H
#define MOVRA_BENCH_REPORT_H

#include "false_acquisition.h"
#include "frame_source.h"
#include "mode_table.h"
#include "noise_only.h"
#include "receiver_feed.h"
#include "scoring.h"
#include "threshold_search.h"

#include <vector>

namespace bench {

void print_frame_line(const Mode &mode, const BuiltFrame &frame);
void print_point_header();
void print_point_row(const Mode &mode, const BuiltFrame &frame, double snr_db,
                     const PointSummary &summary);

struct ModeThresholds {
    Mode mode;
    BuiltFrame frame_info; // samples not kept
    Threshold header_half;
    Threshold frame_half;
    Threshold frame_most;
};

void print_thresholds(const std::vector<ModeThresholds> &rows, double trials_per_point);

// The slowest receive call of one mode over every SNR it ran, against the audio one call
// brings.
struct WorstCall {
    Mode mode;
    uint32_t rate = 0;
    double block_ms = 0.0;
    double worst_call_s = 0.0;
    double snr_db = 0.0; // where it happened
};

void print_worst_calls(const std::vector<WorstCall> &rows);
// The `count` slowest calls of one run, in the order they were made; times from the start
// of its audio, with the frame's own start for reference (negative: no frame).
void print_slow_calls(const std::vector<CallTrace> &traces, size_t count, double frame_start_s);
void print_noise_only(const NoiseOnlyResult &result, uint32_t rate, double block_ms);
void print_listening(const std::vector<ListenRow> &rows, double block_ms);
void print_after_frames(const AfterFramesResult &result, size_t frame_bytes);

} // namespace bench

#endif
