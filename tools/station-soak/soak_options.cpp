// Command-line options of the station soak run.
#include "soak_options.h"

#include "option_numbers.h"

#include <vector>

namespace soak {

const char* usageText()
{
    return "usage: movra-station-soak [options]\n"
           "  --exchanges N     exchanges of one message each way (default 100)\n"
           "  --snr DB          SNR in 2500 Hz of every frame (default 0)\n"
           "  --seed N          noise seed (default 1)\n"
           "  --speed X         audio time per real time (default 4)\n"
           "  --mode B:S:F      transmit mode of both stations (default 4:5:LDPC_1_2)\n"
           "  --loss-wait MS    real wait after a frame before it counts as lost (default 4000)\n"
           "  --expect-delivery exit with 1 when a message was lost, duplicated or never sent\n";
}

bool parseOptions(int argc, const char* const* argv, Options& options, std::string& error)
{
    // Starts at 1 to skip the program name; a repeated option keeps its last value.
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // The two flags without values are tested before this, so they may come last; any other
        // last argument fails with one message covering both an unknown option and a missing
        // value.
        const bool hasValue = i + 1 < argc;
        long long whole = 0;
        double number = 0.0;
        if (arg == "--help" || arg == "-h") {
            options.help = true;
        } else if (arg == "--expect-delivery") {
            options.expectDelivery = true;
        } else if (!hasValue) {
            error = "unknown option or missing value: " + arg;
            return false;
        } else if (arg == "--exchanges") {
            // argv[++i] consumes the value, so the loop does not read it again as an option.
            if (!parseWhole(argv[++i], 1, 1000000, whole)) {
                error = "--exchanges takes 1..1000000";
                return false;
            }
            options.exchanges = int(whole);
        } else if (arg == "--snr") {
            if (!parseNumber(argv[++i], number) || number < -60.0 || number > 80.0) {
                error = "--snr takes -60..80 dB";
                return false;
            }
            options.snrDb = number;
        } else if (arg == "--seed") {
            // The range stops at the largest signed value, so negative seeds are refused and the
            // top half of uint64_t cannot be given.
            if (!parseWhole(argv[++i], 0, 0x7fffffffffffffffLL, whole)) {
                error = "--seed takes a whole number";
                return false;
            }
            options.seed = uint64_t(whole);
        } else if (arg == "--speed") {
            if (!parseNumber(argv[++i], number) || number < 0.1 || number > 50.0) {
                error = "--speed takes 0.1..50";
                return false;
            }
            options.speed = number;
        } else if (arg == "--mode") {
            // parse_one_mode writes its own message into error.
            if (!bench::parse_one_mode(argv[++i], options.mode, error))
                return false;
        } else if (arg == "--loss-wait") {
            if (!parseWhole(argv[++i], 100, 600000, whole)) {
                error = "--loss-wait takes 100..600000 ms";
                return false;
            }
            options.lossWaitMs = int(whole);
        } else {
            // On any error the function returns at once, leaving options partly updated.
            error = "unknown option: " + arg;
            return false;
        }
    }
    // Also true when help was asked for; the caller checks options.help before running.
    return true;
}

} // namespace soak
