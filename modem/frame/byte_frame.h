/* The byte frame: route header followed by the message, at most 1056 bytes. */
#ifndef MOVRA_MODEM_BYTE_FRAME_H
#define MOVRA_MODEM_BYTE_FRAME_H

#include "frame/frame_message.h"
#include "frame/route_header.h"
#include "movra_modem.h"

namespace movra_modem_internal {

int frame_pack(const movra_modem_route_t *route, const movra_modem_message_t *msg, uint8_t *dst,
               size_t cap, size_t *frame_len);
/* Unpacks a whole frame; msg's binary and text point into frame. */
int frame_unpack(const uint8_t *frame, size_t len, movra_modem_route_t *route,
                 movra_modem_message_t *msg, size_t *consumed);

} // namespace movra_modem_internal

#endif
