/* The status step that ends every receive call: level, squelch, the no-header time-out and
 * the status callback. */
#ifndef MOVRA_MODEM_RX_STATUS_H
#define MOVRA_MODEM_RX_STATUS_H

#include "movra_modem.h"

#include <cstdint>

namespace movra_modem_internal {

/* Measures, runs the squelch and reports after a receive call of `call_samples` samples. */
void rx_status_update(movra_modem_t *st, uint64_t call_samples);

} // namespace movra_modem_internal

#endif
