// Transmission modes the benchmark can run: band, speed and FEC kind, their names, and the
// per-mode conversions from SNR in 2500 Hz to Es/N0 and Eb/N0.
#ifndef MOVRA_BENCH_MODE_TABLE_H
#define MOVRA_BENCH_MODE_TABLE_H

#include <string>
#include <vector>

namespace bench {

struct Mode {
    unsigned band = 1;
    unsigned speed = 1;
    unsigned fec = 6;
};

bool operator==(const Mode &a, const Mode &b);

constexpr unsigned kFecKinds = 7;
constexpr unsigned kBands = 5;
constexpr unsigned kSpeeds = 5; // codes 1..5

const char *fec_name(unsigned fec); // "?" for an unknown kind
// FEC kind of a name ("LDPC_1_4"), or -1.
int fec_from_name(const std::string &name);
// Speed 5 (40 ms) needs a tone spacing of at least 30 Hz, which band 0 lacks.
bool mode_valid(const Mode &mode);
// "b1 s1 LDPC_1_4"
std::string mode_label(const Mode &mode);

// Every valid band and speed pair with every FEC kind (24 pairs x 7 kinds).
std::vector<Mode> all_modes();

// Modes named by "BAND:SPEED:FEC", where any field may be "*" for all of its values, or by
// "all". Appends to `out`; false with a message when the text names no valid mode.
bool parse_mode_pattern(const std::string &text, std::vector<Mode> &out, std::string &error);
// Exactly one mode named by "BAND:SPEED:FEC" (no "*", not "all"); false with a message otherwise.
bool parse_one_mode(const std::string &text, Mode &out, std::string &error);

// Es/N0 of one air symbol of `symbol_s` seconds, and Eb/N0 at `info_bit_rate` bits per
// second, both from an SNR in 2500 Hz.
double es_n0_db(double snr_db, double symbol_s);
double eb_n0_db(double snr_db, double info_bit_rate);

} // namespace bench

#endif
