/* Route header of the byte frame: varint length L, a 13-byte bit block, path, transmitter
 * and destination. */
#ifndef MOVRA_MODEM_ROUTE_HEADER_H
#define MOVRA_MODEM_ROUTE_HEADER_H

#include "movra_modem.h"

namespace movra_modem_internal {

/* Most route-header bytes after the length varint. */
static const size_t ROUTE_HEADER_MAX_L = 320;
static const size_t ROUTE_BLOCK_BYTES = 13;

int route_header_pack(const movra_modem_route_t *route, uint8_t *dst, size_t cap, size_t *len);
/* Parses only inside the L bytes the header declares; header_len = varint length + L. */
int route_header_unpack(const uint8_t *data, size_t available, movra_modem_route_t *route,
                        size_t *header_len);

} // namespace movra_modem_internal

#endif
