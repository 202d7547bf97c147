/* The status step that ends every receive call: level, squelch, the no-header time-out and
 * the status callback. */
#ifndef MOVRA_MODEM_RX_STATUS_H
#define MOVRA_MODEM_RX_STATUS_H

#include "receive/modem_state.h"

namespace movra_modem_internal {

void rx_status_update(movra_modem_t *st, uint64_t call_samples);

/* Restarts the open-squelch clock at a header, frame or failure event, so that the next
 * status step counts only the time after the event's origin. `origin_to_ring_end` is the
 * number of ring samples after the origin (negative when the origin lies beyond them). */
void restart_open_clock(movra_modem_t *st, int64_t origin_to_ring_end);

} // namespace movra_modem_internal

#endif
