// Single-sideband frequency shift by an FIR Hilbert transformer, for offset and drift.
#include "frequency_shift.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace bench {

namespace {

constexpr double kPi = 3.141592653589793;
// 129 taps keep the transformer within 0.1 % of unit gain from 200 Hz to 5800 Hz at 12000 Hz,
// well around the modem's 800..2800 Hz.
constexpr size_t kHilbertHalf = 64;

} // namespace

std::vector<double> hilbert_taps(size_t half)
{
    std::vector<double> taps(2 * half + 1, 0.0);
    const double span = (double)(2 * half);
    for (size_t i = 0; i < taps.size(); ++i) {
        long k = (long)i - (long)half;
        if (k % 2 == 0)
            continue;
        // The window is taken at |k| so that the taps are exactly antisymmetric.
        double x = (double)(half + (size_t)std::labs(k)) / span;
        double window = 0.42 - 0.5 * std::cos(2.0 * kPi * x) + 0.08 * std::cos(4.0 * kPi * x);
        taps[i] = 2.0 / (kPi * (double)k) * window;
    }
    return taps;
}

std::vector<float> shift_frequency(const std::vector<float> &in, uint32_t rate, double offset_hz,
                                   double drift_hz_per_s)
{
    if ((offset_hz == 0.0 && drift_hz_per_s == 0.0) || in.empty() || rate == 0)
        return in;
    const std::vector<double> taps = hilbert_taps(kHilbertHalf);
    const long half = (long)kHilbertHalf;
    const long count = (long)in.size();
    std::vector<float> out(in.size());
    for (long n = 0; n < count; ++n) {
        // Only the odd taps are non-zero.
        double quadrature = 0.0;
        long k_from = std::max(-half, n - count + 1);
        long k_to = std::min(half, n);
        if (k_from % 2 == 0)
            ++k_from;
        for (long k = k_from; k <= k_to; k += 2)
            quadrature += taps[(size_t)(k + half)] * in[(size_t)(n - k)];
        double t = (double)n / rate;
        double cycles = offset_hz * t + 0.5 * drift_hz_per_s * t * t;
        double phase = 2.0 * kPi * (cycles - std::floor(cycles));
        out[(size_t)n] = (float)(in[(size_t)n] * std::cos(phase) - quadrature * std::sin(phase));
    }
    return out;
}

} // namespace bench
