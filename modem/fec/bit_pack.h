/* Conversions between bytes, one-bit-per-byte arrays and b-bit symbols, all MSB first,
 * and the soft bits of a run of symbols. */
#ifndef MOVRA_MODEM_BIT_PACK_H
#define MOVRA_MODEM_BIT_PACK_H

#include <cstddef>
#include <cstdint>

namespace movra_modem_internal {

/* 8n bits, most significant first, one per byte; returns 8n. */
size_t bytes_to_bits(const uint8_t *bytes, size_t n, uint8_t *bits);
/* Packs n bits (non-zero is 1) into ceil(n / 8) bytes, the remainder zero; returns the bytes. */
size_t bits_to_bytes(const uint8_t *bits, size_t n, uint8_t *bytes);
/* ceil(n / b) symbols, a short last symbol padded with 0 bits; b is 1..8, else nothing. */
size_t bits_to_symbols(const uint8_t *bits, size_t n, unsigned b, uint8_t *symbols);
size_t bytes_to_symbols(const uint8_t *bytes, size_t n, unsigned b, uint8_t *symbols);
/* ceil(count * b / 8) bytes from the low b bits of each symbol (higher bits are ignored). */
size_t symbols_to_bytes(const uint8_t *symbols, size_t count, unsigned b, uint8_t *bytes);
/* b soft bits for each of count symbols from index first: copied from the 6-per-symbol store
 * when one is given, else +-32 from the hard symbol. Returns the soft bits written. */
size_t symbols_to_soft_bits(const uint8_t *symbols, const int8_t *soft_store, unsigned b,
                            size_t first, size_t count, int8_t *out);

} // namespace movra_modem_internal

#endif
