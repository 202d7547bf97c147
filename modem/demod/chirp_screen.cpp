/* Upper bound on the chirp detector's ratio from a single-precision transform: every output
 * of that transform lies within a known distance of the exact one, which bounds the peak
 * from above and the noise mean from below. */
#include "demod/chirp_screen.h"

#include "dsp/fft_single.h"

#include <cmath>
#include <limits>

namespace movra_modem_internal {

namespace {

/* Rounding the double-precision signal to single precision, and the double-precision
 * transform and sums the exact detector itself runs, as relative errors. */
static const double INPUT_ROUNDING = 1.0 / 16777216.0;
static const double DOUBLE_ERROR_PER_STAGE = 16.0 / 9007199254740992.0;
static const double SUM_SLACK = 1e-9;

static unsigned log2_of(size_t n)
{
    unsigned bits = 0;
    while ((size_t)1 << bits < n)
        ++bits;
    return bits;
}

/* Next bit-reversed position after r, for a transform of size n. */
static size_t next_reversed(size_t r, size_t n)
{
    size_t bit = n >> 1;
    while (bit && (r & bit)) {
        r ^= bit;
        bit >>= 1;
    }
    return r | bit;
}

static double power_at(const float *re, const float *im, size_t pos)
{
    double r = re[pos], i = im[pos];
    return r * r + i * i;
}

static double peak_power(const float *re, const float *im, size_t n, long half)
{
    double best = 0.0;
    for (long k = -half; k <= half; ++k) {
        size_t bin = k < 0 ? n - (size_t)(-k) : (size_t)k;
        double p = power_at(re, im, fft_single_bit_reverse(bin, n));
        if (p > best)
            best = p;
    }
    return best;
}

} // namespace

double chirp_ratio_bound(const float *re, const float *im, size_t fft_size, double energy,
                         double input_error, const chirp_bins_t &bins)
{
    const double unbounded = std::numeric_limits<double>::infinity();
    if (!re || !im || fft_size < 2 || !(energy >= 0.0) || !std::isfinite(energy) ||
        !(input_error >= 0.0))
        return unbounded;
    double stages = (double)log2_of(fft_size);
    double relative = input_error + INPUT_ROUNDING +
                      stages * (FFT_SINGLE_ERROR_PER_STAGE + DOUBLE_ERROR_PER_STAGE);
    // Parseval: the transform's output has norm sqrt(n * energy); no bin, and no set of bins
    // as a vector, is further than this from its exact value.
    double distance = relative * std::sqrt((double)fft_size * energy);

    double noise_sum = 0.0;
    size_t count = 0;
    for (unsigned band = 0; band < bins.noise_ranges && band < 2; ++band) {
        size_t first = bins.noise_first[band], last = bins.noise_last[band];
        if (first >= fft_size)
            continue;
        size_t r = fft_single_bit_reverse(first, fft_size);
        for (size_t k = first; k <= last && k < fft_size; ++k) {
            noise_sum += power_at(re, im, r);
            ++count;
            r = next_reversed(r, fft_size);
        }
    }
    if (count == 0)
        return unbounded;
    double noise_amplitude = std::sqrt(noise_sum * (1.0 - SUM_SLACK)) - distance;
    if (!(noise_amplitude > 0.0))
        return unbounded;
    double peak_amplitude =
        std::sqrt(peak_power(re, im, fft_size, bins.peak_half) * (1.0 + SUM_SLACK)) + distance;
    double noise_mean = noise_amplitude * noise_amplitude / (double)count;
    return peak_amplitude * peak_amplitude / noise_mean * (1.0 + SUM_SLACK);
}

} // namespace movra_modem_internal
