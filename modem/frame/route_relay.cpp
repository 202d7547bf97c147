/* Relay operations on a route: start one, test whether a station may forward, add a hop. */
#include "movra_modem.h"

#include <cstring>

namespace movra_modem_internal {

namespace {

// Must equal the version route_check and route_block_read accept, or an initialized route cannot
// be packed.
static const uint8_t ROUTE_VERSION = 1;
static const uint8_t ROUTE_RELAY_DEFAULT = 1;

// strnlen stops after MOVRA_MODEM_CALLSIGN_MAX + 1 characters, so any result above the maximum
// means too long without scanning the rest.
size_t bounded_len(const char *text)
{
    return strnlen(text, MOVRA_MODEM_CALLSIGN_MAX + 1);
}

unsigned path_entries(const movra_modem_route_t *route)
{
    // Clamps path_count to the array size so a corrupt count cannot drive reads past path.
    return route->path_count < MOVRA_MODEM_ROUTE_PATH_MAX ? route->path_count
                                                          : MOVRA_MODEM_ROUTE_PATH_MAX;
}

} // namespace

} // namespace movra_modem_internal

using namespace movra_modem_internal;

int movra_modem_route_init(const char *destination, const char *transmitter, const uint8_t *id,
                           movra_modem_route_t *out)
{
    if (!destination || !transmitter || !id || !out)
        return MOVRA_MODEM_EARG;
    std::memset(out, 0, sizeof *out);
    out->version = ROUTE_VERSION;
    out->relay = ROUTE_RELAY_DEFAULT;
    out->hop_limit = MOVRA_MODEM_ROUTE_HOP_LIMIT_DEFAULT;
    out->dest_kind = MOVRA_MODEM_ADDR_CALLSIGN;
    std::memcpy(out->id, id, sizeof out->id);
    const size_t dlen = bounded_len(destination);
    const size_t tlen = bounded_len(transmitter);
    // On this failure, out keeps the defaults and id, but both callsigns are empty from the
    // memset.
    if (dlen > MOVRA_MODEM_CALLSIGN_MAX || tlen > MOVRA_MODEM_CALLSIGN_MAX)
        return MOVRA_MODEM_ENOTALLOWED;
    // dlen + 1 copies the terminator too.
    std::memcpy(out->destination, destination, dlen + 1);
    std::memcpy(out->transmitter, transmitter, tlen + 1);
    return MOVRA_MODEM_OK;
}

int movra_modem_route_can_forward(const movra_modem_route_t *route, const char *callsign)
{
    if (!route || !callsign)
        return 0;
    // Forwarding is refused when relaying is off, when the hop limit is reached, or when the
    // callsign already appears in the path. The last case stops a station from relaying the same
    // frame twice.
    if (route->relay == 0 || route->hop_count >= route->hop_limit)
        return 0;
    for (unsigned i = 0; i < path_entries(route); ++i)
        if (std::strncmp(route->path[i], callsign, MOVRA_MODEM_CALLSIGN_MAX + 1) == 0)
            return 0;
    return 1;
}

int movra_modem_route_add_hop(const movra_modem_route_t *in, const char *callsign,
                              movra_modem_route_t *out)
{
    if (!in || !callsign || !out)
        return MOVRA_MODEM_EARG;
    // in and out may be the same record; on a later failure out already holds the copy of in.
    if (out != in)
        std::memcpy(out, in, sizeof *out);
    const size_t len = bounded_len(callsign);
    /* A full hop counter would wrap to 0 and let the frame travel forever. */
    if (out->path_count >= MOVRA_MODEM_ROUTE_PATH_MAX || len > MOVRA_MODEM_CALLSIGN_MAX ||
        out->hop_count == UINT8_MAX)
        return MOVRA_MODEM_ENOTALLOWED;
    size_t path_bytes = len;
    for (unsigned i = 0; i < out->path_count; ++i)
        path_bytes += bounded_len(out->path[i]);
    // The total includes the new callsign. For example, existing entries of 6 and 5 characters
    // plus a new 6-character one give 17.
    if (path_bytes > MOVRA_MODEM_ROUTE_PATH_BYTES_MAX)
        return MOVRA_MODEM_ENOTALLOWED;
    std::memcpy(out->path[out->path_count], callsign, len + 1);
    out->path_count++;
    std::memcpy(out->transmitter, callsign, len + 1);
    out->hop_count++;
    return MOVRA_MODEM_OK;
}
