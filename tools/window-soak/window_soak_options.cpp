// Command-line options of the two-window soak run.
#include "window_soak_options.h"

#include "option_numbers.h"

#include <vector>

namespace window_soak {

namespace {

// A number option within min..max.
bool takeNumber(const char* text, double min, double max, double& out)
{
    // Both bounds are inclusive, and out is only written when the text parses and is in range.
    double value = 0.0;
    if (!soak::parseNumber(text, value) || value < min || value > max)
        return false;
    out = value;
    return true;
}

} // namespace

const char* usageText()
{
    return "usage: movra-window-soak [options]\n"
           "Two station windows on the simulated air link exchange messages through their\n"
           "compose bars, then only listen; prints memory, GUI-thread stalls, losses and CPU.\n"
           "  --minutes M        audio minutes of the exchange (default 60)\n"
           "  --speed X          audio time per real time (default 20)\n"
           "  --interval S       audio seconds between two messages of one window (default 60)\n"
           "  --listen-minutes M audio minutes of listening only, afterwards (default 10, 0: none)\n"
           "  --snr DB           SNR in 2500 Hz of every frame (default 0)\n"
           "  --seed N           noise seed (default 1)\n"
           "  --mode B:S:F       transmit mode of both windows (default 4:5:LDPC_1_2)\n"
           "  --loss-wait MS     real wait for late arrivals after the exchange (default 4000)\n"
           "  --expect-delivery  exit with 1 when a message was lost, duplicated or never sent\n"
           "Runs offscreen, or on the display DISPLAY names; files go to a temporary folder.\n";
}

bool parseOptions(int argc, const char* const* argv, Options& options, std::string& error)
{
    // Options are read left to right, so a repeated option keeps its last value, and --help does
    // not stop parsing: a later bad option still makes the call fail.
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // The flags without a value are matched before this check, so they may come last on the
        // line.
        const bool hasValue = i + 1 < argc;
        long long whole = 0;
        if (arg == "--help" || arg == "-h") {
            options.help = true;
        } else if (arg == "--expect-delivery") {
            options.expectDelivery = true;
        } else if (!hasValue) {
            error = "unknown option or missing value: " + arg;
            return false;
        } else if (arg == "--minutes") {
            // Each value option takes the next argument as its value whatever it looks like, so
            // "--speed --seed" hands "--seed" to the number parser.
            if (!takeNumber(argv[++i], 0.05, 24 * 60.0, options.minutes)) {
                error = "--minutes takes 0.05..1440";
                return false;
            }
        } else if (arg == "--speed") {
            if (!takeNumber(argv[++i], 0.1, 50.0, options.speed)) {
                error = "--speed takes 0.1..50";
                return false;
            }
        } else if (arg == "--interval") {
            if (!takeNumber(argv[++i], 2.0, 3600.0, options.intervalS)) {
                error = "--interval takes 2..3600 s";
                return false;
            }
        } else if (arg == "--listen-minutes") {
            if (!takeNumber(argv[++i], 0.0, 24 * 60.0, options.listenMinutes)) {
                error = "--listen-minutes takes 0..1440";
                return false;
            }
        } else if (arg == "--snr") {
            if (!takeNumber(argv[++i], -60.0, 80.0, options.snrDb)) {
                error = "--snr takes -60..80 dB";
                return false;
            }
        } else if (arg == "--seed") {
            // The seed is read as a signed whole number up to the largest long long and only then
            // widened to uint64_t, so the top half of the unsigned range cannot be given.
            if (!soak::parseWhole(argv[++i], 0, 0x7fffffffffffffffLL, whole)) {
                error = "--seed takes a whole number";
                return false;
            }
            options.seed = uint64_t(whole);
        } else if (arg == "--mode") {
            // parse_one_mode fills error itself, so nothing is added here when it fails.
            if (!bench::parse_one_mode(argv[++i], options.mode, error))
                return false;
        } else if (arg == "--loss-wait") {
            if (!soak::parseWhole(argv[++i], 100, 600000, whole)) {
                error = "--loss-wait takes 100..600000 ms";
                return false;
            }
            // The range check keeps the value within int, so the narrowing cast loses nothing.
            options.lossWaitMs = int(whole);
        } else {
            error = "unknown option: " + arg;
            return false;
        }
    }
    // Options not named on the line keep the values the caller's Options already held.
    return true;
}

} // namespace window_soak
