/* In-place radix-2 complex FFT over separate real and imaginary arrays. */
#ifndef MOVRA_MODEM_FFT_H
#define MOVRA_MODEM_FFT_H

#include <cstddef>

namespace movra_modem_internal {

/* Forward transform (twiddles exp(-2 pi i k / m)), unscaled. n must be a power of two;
 * returns n, or 0 without touching the arrays for any other n or a null array. */
size_t fft_radix2(double *re, double *im, size_t n);

/* The same transform a stage at a time, for a caller that spreads it over several calls:
 * stage 0 is the bit-reversal permutation, stage s (1..log2 n) the butterflies of length
 * 2^s. Running every stage in order gives exactly what fft_radix2 gives. */
size_t fft_radix2_stages(size_t n);
/* Runs one stage; nothing for a bad size, a null array or a stage out of range. */
void fft_radix2_stage(double *re, double *im, size_t n, size_t stage);

} // namespace movra_modem_internal

#endif
