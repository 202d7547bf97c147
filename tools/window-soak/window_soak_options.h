// Command-line options of the two-window soak run.
#pragma once

#include "mode_table.h"

#include <cstdint>
#include <string>

namespace window_soak {

struct Options {
    double minutes = 60.0;        // audio of the exchange phase
    double speed = 20.0;          // audio seconds carried per real second
    double intervalS = 60.0;      // audio between two messages of one window (the other's fall between)
    double listenMinutes = 10.0;  // audio of the listening phase after it; 0 leaves it out
    double snrDb = 0.0;           // dB in 2500 Hz, well above the default mode's threshold
    uint64_t seed = 1;
    bench::Mode mode{4, 5, 4};    // band 4, 40 ms symbols, LDPC_1_2
    int lossWaitMs = 4000;        // real time after the exchange for late arrivals
    bool expectDelivery = false;  // exit status 1 when anything was lost, duplicated or unsent
    bool help = false;
};

// Parses argv; false with a message for the user when an option is unknown or malformed.
bool parseOptions(int argc, const char* const* argv, Options& options, std::string& error);

// The usage text.
const char* usageText();

} // namespace window_soak
