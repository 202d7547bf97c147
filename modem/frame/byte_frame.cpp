/* Packs a route and a message into one byte frame and unpacks a received frame. */
#include "frame/byte_frame.h"

#include <cstring>

namespace movra_modem_internal {

int frame_pack(const movra_modem_route_t *route, const movra_modem_message_t *msg, uint8_t *dst,
               size_t cap, size_t *frame_len)
{
    if (!route || !msg || !dst || !frame_len)
        return MOVRA_MODEM_EARG;
    // The message is packed into a scratch buffer first because its length must go into the route
    // header, which precedes it in dst.
    uint8_t message[MOVRA_MODEM_MAX_FRAME_BYTES];
    size_t message_len = 0;
    int rc = message_pack(msg, message, sizeof message, &message_len);
    if (rc != 0)
        return rc;
    // The caller's route is copied so that its own message_len is left unchanged.
    movra_modem_route_t with_len = *route;
    with_len.message_len = message_len;
    size_t header_len = 0;
    rc = route_header_pack(&with_len, dst, cap, &header_len);
    if (rc != 0)
        return rc;
    const size_t total = header_len + message_len;
    // When this check fails, the header has already been written into dst.
    if (cap < total || total > MOVRA_MODEM_MAX_FRAME_BYTES)
        return MOVRA_MODEM_ENOROOM;
    std::memcpy(dst + header_len, message, message_len);
    *frame_len = total;
    return MOVRA_MODEM_OK;
}

int frame_unpack(const uint8_t *frame, size_t len, movra_modem_route_t *route,
                 movra_modem_message_t *msg, size_t *consumed)
{
    if (!frame || !route || !msg)
        return MOVRA_MODEM_EARG;
    // Oversized input is reported as bad data, not as a bad argument.
    if (len > MOVRA_MODEM_MAX_FRAME_BYTES)
        return MOVRA_MODEM_EDATA;
    size_t header_len = 0;
    int rc = route_header_unpack(frame, len, route, &header_len);
    if (rc != 0)
        return rc;
    // Everything after the header is taken as the message, and route->message_len is set to that
    // count. Passing rest as both available and message_len makes the message run to the end, so
    // consumed is always len.
    const size_t rest = len - header_len;
    route->message_len = rest;
    rc = message_unpack(frame + header_len, rest, rest, msg, nullptr);
    if (rc != 0)
        return rc;
    if (consumed)
        *consumed = len;
    return MOVRA_MODEM_OK;
}

} // namespace movra_modem_internal
