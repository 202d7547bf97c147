/* The air symbol stream after the chirp: header, then the payload with two pilots after
 * every complete block of 16 symbols. */
#ifndef MOVRA_MODEM_AIR_STREAM_H
#define MOVRA_MODEM_AIR_STREAM_H

#include <cstddef>
#include <cstdint>

namespace movra_modem_internal {

static const size_t PILOT_BLOCK = 16;
static const size_t PILOTS_PER_BLOCK = 2;
/* 43 header symbols + 8464 payload symbols + 1058 pilots. */
static const size_t MAX_AIR_SYMBOLS = 9565;

/* n + 2 floor(n / 16); the mode does not change the count. */
size_t payload_symbols_with_pilots(size_t n, const uint8_t *mode);

/* 0 with the stream; -1 for a missing buffer, n = 0 or a length outside 1..1056;
 * -2 for an invalid mode; -7 when it does not fit the capacity. */
int build_air_symbols(const uint8_t *payload, size_t n, size_t frame_len, const uint8_t mode[4],
                      uint8_t *out, size_t capacity, size_t *count);

} // namespace movra_modem_internal

#endif
