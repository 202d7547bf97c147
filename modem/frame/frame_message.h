/* Message part of the byte frame: a 5-byte bit-field header, sender, recipient, binary
 * payload and packed text. */
#ifndef MOVRA_MODEM_FRAME_MESSAGE_H
#define MOVRA_MODEM_FRAME_MESSAGE_H

#include "movra_modem.h"

namespace movra_modem_internal {

static const size_t MESSAGE_HEADER_BYTES = 5;

int message_pack(const movra_modem_message_t *msg, uint8_t *dst, size_t cap, size_t *len);
/* Unpacks a message of exactly message_len bytes; binary and text point into data. */
int message_unpack(const uint8_t *data, size_t available, size_t message_len,
                   movra_modem_message_t *msg, size_t *consumed);

} // namespace movra_modem_internal

#endif
