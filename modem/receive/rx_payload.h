/* Payload pass of the streaming receiver: fine timing once per frame, symbol demodulation,
 * the rules that give up on a frame, and decoding when every symbol is in. */
#ifndef MOVRA_MODEM_RX_PAYLOAD_H
#define MOVRA_MODEM_RX_PAYLOAD_H

#include "movra_modem.h"

namespace movra_modem_internal {

/* One payload pass over the locked frame: RX_PASS_AGAIN or RX_PASS_WAIT. */
int rx_payload_pass(movra_modem_t *st, movra_modem_event_cb cb, void *user);

} // namespace movra_modem_internal

#endif
