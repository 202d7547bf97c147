// Mode names, the mode list and the SNR conversions of the benchmark.
#include "mode_table.h"

#include "noise.h"

#include <charconv>
#include <cmath>

namespace bench {

namespace {

// Indexed by FEC kind: the order fixes each kind's number for fec_name, fec_from_name and
// parse_mode_pattern, so the default Mode fec of 6 is LDPC_1_4.
const char *const kFecNames[kFecKinds] = {"RAW",      "RS_4_2",   "CONV_1_2", "CONV_K9_1_2",
                                          "LDPC_1_2", "LDPC_1_3", "LDPC_1_4"};

// Values of one field of a mode pattern: "*" gives [first, last], a number one value.
bool field_values(const std::string &text, unsigned first, unsigned last,
                  std::vector<unsigned> &values)
{
    if (text == "*") {
        for (unsigned v = first; v <= last; ++v)
            values.push_back(v);
        return true;
    }
    unsigned value = 0;
    const char *end = text.data() + text.size();
    auto parsed = std::from_chars(text.data(), end, value);
    // Rejects empty text, signs, trailing characters and values outside [first, last], so "3x",
    // "-1" and a band of "5" all fail.
    if (text.empty() || parsed.ec != std::errc() || parsed.ptr != end || value < first ||
        value > last)
        return false;
    values.push_back(value);
    return true;
}

} // namespace

bool operator==(const Mode &a, const Mode &b)
{
    return a.band == b.band && a.speed == b.speed && a.fec == b.fec;
}

const char *fec_name(unsigned fec)
{
    return fec < kFecKinds ? kFecNames[fec] : "?";
}

int fec_from_name(const std::string &name)
{
    for (unsigned i = 0; i < kFecKinds; ++i) {
        if (name == kFecNames[i])
            return (int)i;
    }
    return -1;
}

bool mode_valid(const Mode &mode)
{
    if (mode.band >= kBands || mode.speed < 1 || mode.speed > kSpeeds || mode.fec >= kFecKinds)
        return false;
    // Of all in-range combinations, only speed 5 on band 0 is refused.
    return !(mode.speed == 5 && mode.band == 0);
}

std::string mode_label(const Mode &mode)
{
    return "b" + std::to_string(mode.band) + " s" + std::to_string(mode.speed) + " " +
           fec_name(mode.fec);
}

// 5 bands times 5 speeds, less band 0 with speed 5, give 24 pairs; with 7 FEC kinds that makes 168
// modes.
std::vector<Mode> all_modes()
{
    std::vector<Mode> modes;
    for (unsigned band = 0; band < kBands; ++band) {
        for (unsigned speed = 1; speed <= kSpeeds; ++speed) {
            for (unsigned fec = 0; fec < kFecKinds; ++fec) {
                Mode mode{band, speed, fec};
                if (mode_valid(mode))
                    modes.push_back(mode);
            }
        }
    }
    return modes;
}

// Parses into a local list, so out is untouched on failure. "all" and any pattern with "*" yield
// several modes and are refused, as is a pattern that expands to no valid mode.
bool parse_one_mode(const std::string &text, Mode &out, std::string &error)
{
    std::vector<Mode> modes;
    if (!parse_mode_pattern(text, modes, error))
        return false;
    if (modes.size() != 1) {
        error = "--mode names one mode, without '*'";
        return false;
    }
    out = modes.front();
    return true;
}

bool parse_mode_pattern(const std::string &text, std::vector<Mode> &out, std::string &error)
{
    if (text == "all") {
        std::vector<Mode> modes = all_modes();
        out.insert(out.end(), modes.begin(), modes.end());
        return true;
    }
    // Exactly two colons are required, so "1:5" and "1:5:RAW:x" both fail here.
    size_t first = text.find(':');
    size_t second = first == std::string::npos ? first : text.find(':', first + 1);
    if (second == std::string::npos || text.find(':', second + 1) != std::string::npos) {
        error = "mode '" + text + "' is not BAND:SPEED:FEC";
        return false;
    }
    std::vector<unsigned> bands, speeds, fecs;
    std::string fec_text = text.substr(second + 1);
    // The FEC field takes only "*" or a name from the table; a number such as "6" is refused,
    // unlike in the band and speed fields.
    bool fec_ok = fec_text == "*" ? field_values("*", 0, kFecKinds - 1, fecs)
                                  : fec_from_name(fec_text) >= 0;
    if (fec_ok && fec_text != "*")
        fecs.push_back((unsigned)fec_from_name(fec_text));
    if (!field_values(text.substr(0, first), 0, kBands - 1, bands) ||
        !field_values(text.substr(first + 1, second - first - 1), 1, kSpeeds, speeds) || !fec_ok) {
        error = "mode '" + text + "': band 0..4, speed 1..5, FEC RAW, RS_4_2, CONV_1_2, " +
                "CONV_K9_1_2, LDPC_1_2, LDPC_1_3 or LDPC_1_4 (or * for all)";
        return false;
    }
    size_t before = out.size();
    for (unsigned band : bands) {
        for (unsigned speed : speeds) {
            for (unsigned fec : fecs) {
                Mode mode{band, speed, fec};
                if (mode_valid(mode))
                    out.push_back(mode);
            }
        }
    }
    // Only the valid modes of the expansion are appended, so "0:*:RAW" adds four, while "0:5:RAW"
    // adds none and fails.
    if (out.size() == before) {
        error = "mode '" + text + "' is not valid (speed 5 needs band 1 to 4)";
        return false;
    }
    return true;
}

// Adds 10 log10 of bandwidth times symbol time: with 0.04 s symbols, 2500 * 0.04 = 100, so Es/N0
// is the SNR plus 20 dB.
double es_n0_db(double snr_db, double symbol_s)
{
    return snr_db + 10.0 * std::log10(kSnrBandwidthHz * symbol_s);
}

// At 25 information bits per second, 2500 / 25 = 100, so Eb/N0 is the SNR plus 20 dB.
double eb_n0_db(double snr_db, double info_bit_rate)
{
    return snr_db + 10.0 * std::log10(kSnrBandwidthHz / info_bit_rate);
}

} // namespace bench
