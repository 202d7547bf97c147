/* Single-precision FFT for screening: fast and cache-friendly, with a known error bound,
 * where the double-precision transform of fft.h defines the results. */
#ifndef MOVRA_MODEM_FFT_SINGLE_H
#define MOVRA_MODEM_FFT_SINGLE_H

#include <cstddef>

namespace movra_modem_internal {

/* Twiddles of every stage of one transform size, kept between transforms. Zero-fill to
 * initialise; release with fft_single_free. */
struct fft_single_plan_t {
    float *re;     /* stage by stage, n - 1 values in all */
    float *im;
    size_t size;   /* transform size the twiddles are for; 0 when none */
};

/* Makes the plan hold the twiddles of size n (a power of two, at least 2). 0, or -7 when
 * memory runs out (the plan is then empty). */
int fft_single_prepare(fft_single_plan_t *plan, size_t n);

void fft_single_free(fft_single_plan_t *plan);

/* Forward transform (twiddles exp(-2 pi i k / n)), unscaled, in place, of the size the plan
 * was prepared for; the output is in bit-reversed order: bin k is at fft_single_bit_reverse
 * (k). The error of every output, as a vector, stays below FFT_SINGLE_ERROR_PER_STAGE x
 * log2(n) x the input's norm x sqrt(n). */
void fft_single_forward(float *re, float *im, const fft_single_plan_t *plan);

/* Position of bin k in the output of a transform of size n. */
size_t fft_single_bit_reverse(size_t k, size_t n);

/* A generous bound on the relative error one radix-2 stage adds in single precision
 * (rounding of the sum, the difference and the twiddle product, and of the twiddle). */
static const double FFT_SINGLE_ERROR_PER_STAGE = 16.0 / 16777216.0;

} // namespace movra_modem_internal

#endif
