/* The status step that ends every receive call: level, squelch, the no-header time-out and
 * the status callback. */
#ifndef MOVRA_MODEM_RX_STATUS_H
#define MOVRA_MODEM_RX_STATUS_H

#include "modem_state.h"

void rx_status_update(movra_modem_t *st, uint64_t call_samples);

#endif
