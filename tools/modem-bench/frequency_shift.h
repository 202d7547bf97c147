// Frequency offset and linear drift of the benchmark channel, through the analytic signal.
#ifndef MOVRA_BENCH_FREQUENCY_SHIFT_H
#define MOVRA_BENCH_FREQUENCY_SHIFT_H

#include <cstddef>
#include <cstdint>
#include <vector>

namespace bench {

// Odd-length FIR Hilbert transformer (Blackman-windowed 2 / (pi k) on odd k), centred:
// taps[half + k] weighs in[n - k]; 2 * half + 1 taps.
std::vector<double> hilbert_taps(size_t half);

// Moves every frequency of a real signal by offset_hz + drift_hz_per_s * t (t in seconds from
// the first sample): out = x cos(phi) - H{x} sin(phi), phi the integral of that frequency.
// With no offset and no drift the input comes back unchanged.
std::vector<float> shift_frequency(const std::vector<float> &in, uint32_t rate, double offset_hz,
                                   double drift_hz_per_s);

} // namespace bench

#endif
