// False-acquisition run of the benchmark: how often the receiver declares a preamble (kind 3)
// or a signal without a header (kind 4) where there is none: in noise alone after a receive
// start, and in the seconds after a decoded frame; and whether a frame's own header time-out
// runs out before its header is read.
#ifndef MOVRA_BENCH_FALSE_ACQUISITION_H
#define MOVRA_BENCH_FALSE_ACQUISITION_H

#include "frame_source.h"
#include "mode_table.h"
#include "options.h"

#include <string>
#include <vector>

namespace bench {

// One noise condition of the listening sessions.
struct ListenCondition {
    bool capture = false; // through the station's capture path, else white at the modem's rate
    double dbfs = 0.0;    // noise RMS at the server (capture) or at the receiver (white)
    double gain_db = 0.0; // input gain of the capture path
};

struct ListenRow {
    ListenCondition condition;
    unsigned sessions = 0;
    double hours = 0.0;
    unsigned preambles = 0;           // kind 3
    unsigned no_headers = 0;          // kind 4
    unsigned other = 0;               // kinds 0, 1, 2
    unsigned sessions_with_preamble = 0;
    double median_first_preamble_s = -1.0; // from the session's start; -1 without any
};

struct AfterFramesResult {
    Mode mode;
    double snr_db = 0.0;
    double dbfs = 0.0;
    double watch_s = 0.0;
    unsigned frames = 0;
    unsigned decoded = 0;
    unsigned preambles_after = 0;         // kind 3 within watch_s after a decoded frame
    unsigned frames_with_preamble_after = 0;
    double median_preamble_delay_s = -1.0; // from the frame event; -1 without any
    unsigned no_header_before_header = 0; // frames with a kind 4 before their own header
    unsigned no_headers = 0;              // every kind 4 of the run
};

// The listening conditions the options ask for: white and capture at every level, the
// capture path also at every input gain.
std::vector<ListenCondition> listen_conditions(const Options &options);

// `options.false_acq_minutes` of noise per condition in sessions of a fresh receiver each.
std::vector<ListenRow> run_listening(const Options &options);

// `options.after_frames` frames through the capture path, each followed by noise.
bool run_after_frames(const Options &options, AfterFramesResult &result, std::string &error);

} // namespace bench

#endif
