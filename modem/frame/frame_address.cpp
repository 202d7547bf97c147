/* Address rules shared by the route header and the message header. */
#include "frame/frame_address.h"

#include "movra_modem.h"
#include "text/callsign.h"

#include <cstring>

namespace movra_modem_internal {

bool address_valid(const char *text, uint8_t kind)
{
    // strnlen stops one byte past MOVRA_MODEM_CALLSIGN_MAX, so an overlong or unterminated text is
    // not read further and is refused.
    if (!text || strnlen(text, MOVRA_MODEM_CALLSIGN_MAX + 1) > MOVRA_MODEM_CALLSIGN_MAX)
        return false;
    switch (kind) {
    case MOVRA_MODEM_ADDR_CALLSIGN:
        // A leading '*' is refused even if callsign_valid would accept it.
        return text[0] != '*' && callsign_valid(text);
    case MOVRA_MODEM_ADDR_PATTERN:
        return callsign_pattern_valid(text) != 0;
    case MOVRA_MODEM_ADDR_BROADCAST:
        return text[0] == '\0' || std::strcmp(text, "*") == 0;
    default:
        return false;
    }
}

} // namespace movra_modem_internal

// Exported wrapper that turns the result into 1 or 0.
int movra_modem_address_valid(const char *text, uint8_t kind)
{
    return movra_modem_internal::address_valid(text, kind) ? 1 : 0;
}
