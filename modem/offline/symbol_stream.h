/* Reading a stream of received air symbols: find the header, take the mode from it (or from
 * the caller, or by trying every mode) and return the pilot-free payload with soft bits. */
#ifndef MOVRA_MODEM_SYMBOL_STREAM_H
#define MOVRA_MODEM_SYMBOL_STREAM_H

#include "movra_modem.h"

#include <cstddef>
#include <cstdint>

namespace movra_modem_internal {

/* Received air symbols with optional tone powers: one row of stride doubles per symbol. */
struct symbol_stream_in {
    const uint8_t *symbols;
    const double *powers;
    size_t stride;
    size_t count;
};

/* Payload symbols out (pilot-free, still interleaved) and an optional 6-per-symbol soft store. */
struct payload_out {
    uint8_t *symbols;
    size_t capacity;
    size_t *count;
    int8_t *soft;
};

/* Copies the payload from index first to the end of the stream, skipping two pilots after
 * every 16 symbols taken. 0, or -7 when the capacity is reached. */
int demod_payload_symbols(const symbol_stream_in *in, size_t first, unsigned band,
                          const payload_out *out);

/* given_mode or null; mode_out and length_out may be null. */
int decode_symbol_stream(const symbol_stream_in *in, const uint8_t *given_mode,
                         const payload_out *out, uint8_t *mode_out, size_t *length_out);
int decode_symbol_stream_blind(const symbol_stream_in *in, movra_modem_accept_cb accept,
                               void *user, const payload_out *out, uint8_t *mode_out);

int decode_symbols(const uint8_t *symbols, size_t count, const uint8_t *given_mode,
                   uint8_t *payload, size_t capacity, size_t *payload_count, uint8_t *mode_out,
                   size_t *length_out);
int decode_symbols_soft(const uint8_t *symbols, const double *powers, size_t stride,
                        size_t count, const uint8_t *given_mode, uint8_t *payload,
                        size_t capacity, size_t *payload_count, uint8_t *mode_out,
                        size_t *length_out);

} // namespace movra_modem_internal

#endif
