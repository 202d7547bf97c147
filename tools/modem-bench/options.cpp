// Command-line parsing of the modem benchmark. Numbers are read with std::from_chars, which
// ignores the locale.
#include "options.h"

#include <charconv>
#include <cmath>
#include <functional>
#include <map>

namespace bench {

namespace {

// Limits applied by the option setters below.
const size_t kMaxFrameBytes = 1056;
const size_t kMaxMetadataBytes = 256;
const unsigned kMaxTrials = 100000;
const unsigned kMaxThreads = 64;
const size_t kMaxSnrPoints = 1000;
const uint32_t kMinRate = 8000;
const uint32_t kMaxRate = 192000;

// Accepts only a whole finite number. Empty text, trailing characters, a leading '+', out-of-range
// text such as "1e999", and "inf" or "nan" all fail.
bool to_double(const std::string &text, double &value)
{
    const char *end = text.data() + text.size();
    auto parsed = std::from_chars(text.data(), end, value);
    return !text.empty() && parsed.ec == std::errc() && parsed.ptr == end && std::isfinite(value);
}

// Parses into the option's own type, so overflow is judged against T. "4294967296" fails for a
// 32-bit unsigned such as --trials before its range check, but is a valid --seed. Signs are
// refused.
template <typename T> bool to_unsigned(const std::string &text, T &value)
{
    const char *end = text.data() + text.size();
    auto parsed = std::from_chars(text.data(), end, value);
    return !text.empty() && parsed.ec == std::errc() && parsed.ptr == end;
}

// Always returns at least one part and keeps empty ones: "" gives one empty part, "a,,b" three
// parts and "a," two.
std::vector<std::string> split(const std::string &text, char separator)
{
    std::vector<std::string> parts;
    size_t from = 0;
    for (;;) {
        size_t at = text.find(separator, from);
        parts.push_back(text.substr(from, at == std::string::npos ? std::string::npos : at - from));
        if (at == std::string::npos)
            return parts;
        from = at + 1;
    }
}

// "A", "A,B,C" or "FROM:TO:STEP" (inclusive, with a little slack for rounding).
bool parse_snr_list(const std::string &text, std::vector<double> &out)
{
    // Three colon-separated parts make a range. Two or four parts, such as "-10:0", fall through
    // to the size check below and fail.
    std::vector<std::string> range = split(text, ':');
    if (range.size() == 3) {
        double from = 0, to = 0, step = 0;
        // Refuses a zero or negative step, a descending range and ranges of 1000 steps or more;
        // equal ends give one point.
        if (!to_double(range[0], from) || !to_double(range[1], to) || !to_double(range[2], step) ||
            step <= 0.0 || to < from || (to - from) / step >= (double)kMaxSnrPoints)
            return false;
        // Counted, not accumulated, so that a step like 0.1 does not drift off the grid.
        size_t points = (size_t)((to - from) / step + 1e-6) + 1;
        // With from 0, to 0.3 and step 0.1 the quotient is 2.9999999999999996. The slack lifts it
        // to 3, giving the 4 points 0, 0.1, 0.2 and about 0.3 rather than stopping at 0.2.
        for (size_t i = 0; i < points; ++i)
            out.push_back(from + (double)i * step);
        return true;
    }
    if (range.size() != 1)
        return false;
    // Values are appended, so repeated --snr options accumulate, and the limit below is checked on
    // everything in out, earlier options included.
    for (const std::string &item : split(text, ',')) {
        double snr = 0;
        if (!to_double(item, snr))
            return false;
        out.push_back(snr);
    }
    return out.size() <= kMaxSnrPoints;
}

// "A" or "A,B,C": levels or gains in dB, each within +-120 dB.
bool parse_level_list(const std::string &text, std::vector<double> &out)
{
    // Builds a local list and then assigns it. A given list therefore replaces the defaults, a
    // repeated option keeps only its last list, and a bad list leaves out unchanged.
    std::vector<double> values;
    for (const std::string &item : split(text, ',')) {
        double value = 0;
        if (!to_double(item, value) || std::fabs(value) > 120.0)
            return false;
        values.push_back(value);
    }
    if (values.size() > kMaxSnrPoints)
        return false;
    out = values;
    return true;
}

// Needs exactly LOW:HIGH with LOW strictly below HIGH, as in "-30:10".
bool parse_range(const std::string &text, double &low, double &high)
{
    std::vector<std::string> parts = split(text, ':');
    return parts.size() == 2 && to_double(parts[0], low) && to_double(parts[1], high) &&
           low < high;
}

// Reads two hex digits of either case per byte, up to 256 bytes, and replaces out. Odd length, a
// non-hex digit or a "0x" prefix fail; empty text gives empty metadata.
bool parse_hex(const std::string &text, std::vector<uint8_t> &out)
{
    if (text.size() % 2 != 0 || text.size() / 2 > kMaxMetadataBytes)
        return false;
    out.clear();
    for (size_t i = 0; i < text.size(); i += 2) {
        uint8_t byte = 0;
        auto parsed = std::from_chars(text.data() + i, text.data() + i + 2, byte, 16);
        if (parsed.ec != std::errc() || parsed.ptr != text.data() + i + 2)
            return false;
        out.push_back(byte);
    }
    return true;
}

} // namespace

const char *usage_text()
{
    return "usage: movra-modem-bench [options]\n"
           "Measures the modem's receiver through its public interface: builds frames, sends\n"
           "them through a simulated channel with white noise and decodes them.\n"
           "\n"
           "  --mode BAND:SPEED:FEC   mode to run (repeatable); any field may be *; 'all' runs\n"
           "                          the 24 band and speed pairs with the 7 FEC kinds\n"
           "  --snr LIST              SNR in 2500 Hz: A, A,B,C or FROM:TO:STEP (dB)\n"
           "  --bisect                find the SNR of 50 % and 90 % success per mode\n"
           "  --search LOW:HIGH       SNR range of the search (default -30:10)\n"
           "  --resolution DB         search resolution (default 0.25)\n"
           "  --trials N              trials per mode and SNR (default 10)\n"
           "  --threads N             trials run in parallel (default 1)\n"
           "  --offset HZ             frequency offset (default 0)\n"
           "  --drift HZ_PER_S        linear frequency drift (default 0)\n"
           "  --ppm PPM               sample-clock error of the sender (default 0)\n"
           "  --block-ms MS           samples per receive call (default 100)\n"
           "  --rate HZ               sample rate of channel and receiver, 8000..192000\n"
           "                          (default 12000)\n"
           "  --length BYTES          byte-frame length, 1..1056 (default 70)\n"
           "  --text TEXT             send this text instead of a frame of --length bytes\n"
           "  --meta HEX              metadata bytes sent as the message's binary block\n"
           "  --seed N                base seed (default 1)\n"
           "  --noise-only MINUTES    feed noise only and report false events per hour\n"
           "  --false-acq MINUTES     per noise condition, minutes of 60 s listening sessions\n"
           "                          (a fresh receiver each): preambles and signals without\n"
           "                          a header declared in noise alone\n"
           "  --levels LIST           noise levels of --false-acq in dBFS, white at the\n"
           "                          receiver and through the station's capture path\n"
           "                          (default -60,-46,-30,-20)\n"
           "  --gains LIST            input gains of the capture path in dB (default 0)\n"
           "  --after-frames N        N frames of the first --mode (default 1:5:LDPC_1_3)\n"
           "                          through the capture path, each followed by 15 to 20 s\n"
           "                          of noise: preambles declared in the 15 s after each\n"
           "                          decoded frame, and frames whose header came after a\n"
           "                          signal-without-header event\n"
           "  --after-snr DB          SNR of those frames (default 0)\n"
           "  --after-level DBFS      noise level of those frames (default -46)\n"
           "  --expect-success        exit with 1 unless some trial decodes its frame\n"
           "  --trace-calls N         after each row, the N slowest receive calls of the\n"
           "                          trial with the slowest call, with the receiver's\n"
           "                          counters\n"
           "  --help                  this text\n";
}

// Each option that takes a value has a setter in the table, and each setter captures options and
// error by reference; flags without a value are matched before the table. After all arguments,
// checks that there is something to measure and that frame measurements have a mode.
bool parse_options(int argc, const char *const *argv, Options &options, std::string &error)
{
    using Setter = std::function<bool(const std::string &)>;
    const std::map<std::string, Setter> with_value = {
        {"--mode", [&](const std::string &v) { return parse_mode_pattern(v, options.modes, error); }},
        {"--snr", [&](const std::string &v) { return parse_snr_list(v, options.snrs_db); }},
        {"--search",
         [&](const std::string &v) {
             return parse_range(v, options.search_low_db, options.search_high_db);
         }},
        {"--resolution",
         [&](const std::string &v) {
             // Any value from 0.01 dB up is accepted.
             return to_double(v, options.resolution_db) && options.resolution_db >= 0.01;
         }},
        {"--trials",
         [&](const std::string &v) {
             return to_unsigned(v, options.trials) && options.trials >= 1 &&
                    options.trials <= kMaxTrials;
         }},
        {"--threads",
         [&](const std::string &v) {
             return to_unsigned(v, options.threads) && options.threads >= 1 &&
                    options.threads <= kMaxThreads;
         }},
        {"--offset",
         [&](const std::string &v) {
             return to_double(v, options.offset_hz) && std::fabs(options.offset_hz) <= 1000.0;
         }},
        {"--drift",
         [&](const std::string &v) {
             return to_double(v, options.drift_hz_per_s) &&
                    std::fabs(options.drift_hz_per_s) <= 100.0;
         }},
        {"--ppm",
         [&](const std::string &v) {
             return to_double(v, options.ppm) && std::fabs(options.ppm) <= 10000.0;
         }},
        {"--block-ms",
         [&](const std::string &v) {
             return to_double(v, options.block_ms) && options.block_ms >= 1.0 &&
                    options.block_ms <= 60000.0;
         }},
        {"--rate",
         [&](const std::string &v) {
             return to_unsigned(v, options.rate) && options.rate >= kMinRate &&
                    options.rate <= kMaxRate;
         }},
        {"--length",
         [&](const std::string &v) {
             return to_unsigned(v, options.frame_length) && options.frame_length >= 1 &&
                    options.frame_length <= kMaxFrameBytes;
         }},
        {"--text",
         [&](const std::string &v) {
             // Any text is accepted; has_text marks it as given even when it is empty.
             options.text = v;
             options.has_text = true;
             return true;
         }},
        {"--meta", [&](const std::string &v) { return parse_hex(v, options.metadata); }},
        {"--seed", [&](const std::string &v) { return to_unsigned(v, options.seed); }},
        {"--trace-calls",
         [&](const std::string &v) {
             return to_unsigned(v, options.trace_calls) && options.trace_calls <= 1000;
         }},
        {"--false-acq",
         [&](const std::string &v) {
             return to_double(v, options.false_acq_minutes) &&
                    options.false_acq_minutes > 0.0 && options.false_acq_minutes <= 100000.0;
         }},
        {"--levels",
         [&](const std::string &v) { return parse_level_list(v, options.noise_levels_dbfs); }},
        {"--gains",
         [&](const std::string &v) { return parse_level_list(v, options.input_gains_db); }},
        {"--after-frames",
         [&](const std::string &v) {
             return to_unsigned(v, options.after_frames) && options.after_frames >= 1 &&
                    options.after_frames <= kMaxTrials;
         }},
        {"--after-snr",
         [&](const std::string &v) {
             return to_double(v, options.after_snr_db) && std::fabs(options.after_snr_db) <= 60.0;
         }},
        {"--after-level",
         [&](const std::string &v) {
             // Levels run from -120 to 0 dBFS inclusive.
             return to_double(v, options.after_level_dbfs) && options.after_level_dbfs <= 0.0 &&
                    options.after_level_dbfs >= -120.0;
         }},
        {"--noise-only",
         [&](const std::string &v) {
             return to_double(v, options.noise_only_minutes) &&
                    options.noise_only_minutes > 0.0 && options.noise_only_minutes <= 100000.0;
         }},
    };

    for (int i = 1; i < argc; ++i) {
        std::string name = argv[i];
        // Help returns at once, skipping later arguments and the final checks. Options before it
        // have already been parsed, so an earlier bad one still fails first.
        if (name == "--help" || name == "-h") {
            options.help = true;
            return true;
        }
        if (name == "--bisect") {
            options.bisect = true;
            continue;
        }
        if (name == "--expect-success") {
            options.expect_success = true;
            continue;
        }
        auto setter = with_value.find(name);
        if (setter == with_value.end()) {
            error = "unknown option " + name;
            return false;
        }
        // The next argument is always taken as the value, even one starting with "--": "--snr
        // --bisect" reads "--bisect" as an SNR list and fails.
        if (i + 1 >= argc) {
            error = name + " needs a value";
            return false;
        }
        std::string value = argv[++i];
        // Cleared so that a setter that writes its own message keeps it, as --mode does through
        // parse_mode_pattern. The other setters only return false and get the generic message.
        error.clear();
        if (!setter->second(value)) {
            if (error.empty())
                error = "bad value '" + value + "' for " + name;
            return false;
        }
    }

    // --snr or --bisect asks for per-mode frame measurements, which main runs only over the --mode
    // entries.
    bool measures_frames = !options.snrs_db.empty() || options.bisect;
    if (!measures_frames && options.noise_only_minutes <= 0.0 &&
        options.false_acq_minutes <= 0.0 && options.after_frames == 0) {
        error = "nothing to do: give --snr, --bisect, --noise-only, --false-acq or --after-frames";
        return false;
    }
    // A mode is required only for frame measurements; noise-only, false-acquisition and
    // after-frames runs pass this check without one.
    if (measures_frames && options.modes.empty()) {
        error = "give at least one --mode";
        return false;
    }
    return true;
}

} // namespace bench
