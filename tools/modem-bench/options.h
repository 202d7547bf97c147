// Command-line options of the modem benchmark.
#ifndef MOVRA_BENCH_OPTIONS_H
#define MOVRA_BENCH_OPTIONS_H

#include "mode_table.h"

#include <cstdint>
#include <string>
#include <vector>

namespace bench {

struct Options {
    std::vector<Mode> modes;
    std::vector<double> snrs_db;
    bool bisect = false;
    double search_low_db = -30.0;
    double search_high_db = 10.0;
    double resolution_db = 0.25;
    unsigned trials = 10;
    unsigned threads = 1;
    double offset_hz = 0.0;
    double drift_hz_per_s = 0.0;
    double ppm = 0.0;
    double block_ms = 100.0;
    uint32_t rate = 12000; // sample rate of the channel and the receiver
    size_t frame_length = 70; // bytes of the byte frame, reached by the length of the text
    bool has_text = false;    // an explicit text replaces the frame length
    std::string text;
    std::vector<uint8_t> metadata; // sent as the message's binary block
    uint64_t seed = 1;
    double noise_only_minutes = 0.0;
    // False acquisitions: minutes of noise per condition (0: not run), the noise levels in
    // dBFS, the capture path's input gains, and the frames watched after their decode.
    double false_acq_minutes = 0.0;
    std::vector<double> noise_levels_dbfs = {-60.0, -46.0, -30.0, -20.0};
    std::vector<double> input_gains_db = {0.0};
    unsigned after_frames = 0;
    double after_snr_db = 0.0;
    double after_level_dbfs = -46.0;
    bool expect_success = false;
    unsigned trace_calls = 0; // print this many of the slowest receive calls of trial 0
    bool help = false;
};

// Parses argv; false with a message for the user when an option is unknown or malformed.
bool parse_options(int argc, const char *const *argv, Options &options, std::string &error);

const char *usage_text();

} // namespace bench

#endif
