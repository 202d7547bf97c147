/* Soft bits: signed 8-bit values, positive meaning 1, magnitude the confidence (-127..+127),
 * made from tone powers, from tone powers above a noise floor, or from a hard symbol (+-32). */
#ifndef MOVRA_MODEM_SOFT_BITS_H
#define MOVRA_MODEM_SOFT_BITS_H

#include <cstdint>

namespace movra_modem_internal {

static const unsigned SOFT_BITS_PER_SYMBOL = 6;
static const int SOFT_HARD_MAGNITUDE = 32;
static const int SOFT_MAX = 127;

/* x truncated toward zero and clamped to -127..127; NaN gives 0. */
int clamp_llr(double x);

/* b soft bits (most significant bit first) from the 2^b data-tone powers; returns b,
 * or 0 without writing for a missing buffer or b outside 1..6. */
int soft_bits_from_powers(const double *powers, unsigned b, int8_t *out);
/* The same after removing a per-tone noise floor; a symbol barely above the noise is erased. */
int soft_bits_from_powers_noise(const double *powers, unsigned b, const double *noise,
                                int8_t *out);
/* +-32 per bit of a hard symbol; b = 0 or b > 6 is taken as 4. Returns the bits written. */
int soft_bits_from_symbol(unsigned symbol, unsigned b, int8_t *out);

} // namespace movra_modem_internal

#endif
