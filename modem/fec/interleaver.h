/* Symbol interleaver of the payload: a coprime step near 0.618 n that spreads neighbours apart. */
#ifndef MOVRA_MODEM_INTERLEAVER_H
#define MOVRA_MODEM_INTERLEAVER_H

#include <cstddef>
#include <cstdint>

namespace movra_modem_internal {

/* The most payload symbols any mode produces (a 1056-byte frame with LDPC_1_4 in a 4-bit band). */
static const size_t MAX_PAYLOAD_SYMBOLS = 8464;

size_t interleave_step(size_t n);
/* In place: out[i] = in[(s * i) mod n]. 0; -2 for n > 8464; -7 without memory. */
int interleave_symbols(uint8_t *symbols, size_t n);
int deinterleave_symbols(uint8_t *symbols, size_t n);
/* Moves whole 6-byte soft-bit groups from in to out the way deinterleave_symbols moves symbols. */
int deinterleave_soft_bits(const int8_t *in, size_t n, int8_t *out);

} // namespace movra_modem_internal

#endif
