/* Screening of a chirp-detector stretch: an upper bound on the peak-to-noise ratio the exact
 * detector would find, from a single-precision transform of the same dechirped signal. */
#ifndef MOVRA_MODEM_CHIRP_SCREEN_H
#define MOVRA_MODEM_CHIRP_SCREEN_H

#include <cstddef>

namespace movra_modem_internal {

/* Bins of the dechirped spectrum the detector looks at: the peak within +-peak_half of bin
 * 0, the noise mean over inclusive bin ranges. */
struct chirp_bins_t {
    long peak_half;
    size_t noise_first[2];
    size_t noise_last[2];
    unsigned noise_ranges;
};

/* `re`, `im`: single-precision transform (bit-reversed order, fft_single.h) of a signal
 * with energy `energy` (sum of squared magnitudes) that lies within `input_error` x its norm
 * of the exact detector's signal before being rounded once to single precision. Returns a
 * value the exact detector's ratio of peak power to mean noise power cannot exceed, or
 * +infinity when no bound can be given. */
double chirp_ratio_bound(const float *re, const float *im, size_t fft_size, double energy,
                         double input_error, const chirp_bins_t &bins);

} // namespace movra_modem_internal

#endif
