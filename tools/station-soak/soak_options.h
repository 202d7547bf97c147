// Command-line options of the station soak run.
#pragma once

#include "mode_table.h"

#include <cstdint>
#include <string>

namespace soak {

struct Options {
    int exchanges = 100;          // one message each way per exchange
    double snrDb = 0.0;           // dB in 2500 Hz, well above the default mode's threshold
    uint64_t seed = 1;
    double speed = 4.0;           // audio seconds carried per real second
    bench::Mode mode{4, 5, 4};    // band 4, 40 ms symbols, LDPC_1_2
    int lossWaitMs = 4000;        // real time after a frame's audio before it counts as lost
    bool expectDelivery = false;  // exit status 1 when anything was lost or duplicated
    bool help = false;
};

// Parses argv; false with a message for the user when an option is unknown or malformed.
bool parseOptions(int argc, const char* const* argv, Options& options, std::string& error);

// The usage text.
const char* usageText();

} // namespace soak
