/* Exponential level average used to smooth the receive level before the squelch. */
#ifndef MOVRA_MODEM_LEVEL_AVERAGE_H
#define MOVRA_MODEM_LEVEL_AVERAGE_H

#include "movra_modem.h"

namespace movra_modem_internal {

/* Folds x into the average with weight alpha (clamped to 0..1); the first value is taken
 * as it is and non-finite input is ignored. Returns the stored value (x itself without a
 * record, 0 while nothing has been stored). */
double ema_update(movra_modem_level_avg_t *average, double x, double alpha);

} // namespace movra_modem_internal

#endif
