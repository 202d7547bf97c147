/* Deterministic reply timing: delays and yes/no choices derived from a message id and a
 * callsign, so that stations answering the same message spread out without talking. */
#ifndef MOVRA_MODEM_REPLY_TIMING_H
#define MOVRA_MODEM_REPLY_TIMING_H

#include <cstdint>

namespace movra_modem_internal {

/* CRC-16 of id (8 bytes) | callsign (at most 64 bytes, nothing when null) | a | b. */
uint16_t reply_hash(const uint8_t *id, const char *callsign, uint8_t a, uint8_t b);

} // namespace movra_modem_internal

#endif
