/* In-place radix-2 complex FFT over separate real and imaginary arrays. */
#ifndef MOVRA_MODEM_FFT_H
#define MOVRA_MODEM_FFT_H

#include <cstddef>

namespace movra_modem_internal {

/* Forward transform (twiddles exp(-2 pi i k / m)), unscaled. n must be a power of two;
 * returns n, or 0 without touching the arrays for any other n or a null array. */
size_t fft_radix2(double *re, double *im, size_t n);

} // namespace movra_modem_internal

#endif
