/* The streaming receiver's outer loop: runs the search and payload passes over the ring in
 * every receive call until the ring must wait for samples. */
#ifndef MOVRA_MODEM_RX_PROCESS_H
#define MOVRA_MODEM_RX_PROCESS_H

#include "movra_modem.h"

namespace movra_modem_internal {

/* Runs passes until the ring must wait for samples: 0, or -1 when the rate or the locked
 * frame's speed gives no samples per symbol. */
int rx_process(movra_modem_t *st, movra_modem_event_cb cb, void *user);

} // namespace movra_modem_internal

#endif
