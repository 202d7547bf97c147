/* FEC framing: a byte frame with its CRC-16 becomes interleaved payload symbols protected by
 * one of seven FEC kinds, and received payload symbols (optionally with soft bits) become
 * the frame again. */
#ifndef MOVRA_MODEM_FEC_FRAME_H
#define MOVRA_MODEM_FEC_FRAME_H

#include "movra_modem.h"

#include <cstddef>
#include <cstdint>

namespace movra_modem_internal {

static const size_t MIN_FRAME_BYTES = 1;
static const size_t FEC_KIND_COUNT = 7;

/* Where the symbols of a coded frame go: data symbols (made even for RS_4_2) then parity. */
struct fec_layout {
    unsigned bits_per_symbol;
    size_t info_bits;     /* N = 8 (L + 2) */
    size_t data_symbols;  /* D = ceil(N / b) */
    size_t coded_data;    /* D, or even(D) for RS_4_2 */
    size_t parity_symbols;
    size_t total;
};

/* 0 with the layout; -1 for a band without bits, -8 for an unknown kind. */
int fec_layout_for(unsigned kind, unsigned band, size_t frame_len, fec_layout *out);

int fec_encode_payload(unsigned kind, unsigned band, const uint8_t *frame, size_t frame_len,
                       uint8_t *symbols, size_t capacity, size_t *count);

/* frame_len is the length announced by the air header. A failed decode leaves frame untouched. */
int fec_decode_hard(unsigned kind, unsigned band, const uint8_t *symbols, size_t count,
                    size_t frame_len, uint8_t *frame, size_t capacity, size_t *length);
/* soft_store: 6 soft bits per received symbol, in received (interleaved) order, or null. */
int fec_decode_soft(unsigned kind, unsigned band, const uint8_t *symbols,
                    const int8_t *soft_store, size_t count, size_t frame_len, uint8_t *frame,
                    size_t capacity, size_t *length);

} // namespace movra_modem_internal

#endif
