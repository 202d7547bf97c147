/* Which texts are valid as a callsign, pattern or broadcast address in the byte frame. */
#ifndef MOVRA_MODEM_FRAME_ADDRESS_H
#define MOVRA_MODEM_FRAME_ADDRESS_H

#include <cstdint>

namespace movra_modem_internal {

/* kind 0 callsign (not starting "*"), 1 pattern, 2 "" or "*"; false for anything longer
 * than 64 bytes, a missing text or another kind. */
bool address_valid(const char *text, uint8_t kind);

} // namespace movra_modem_internal

#endif
