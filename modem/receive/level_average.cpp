/* Exponential level average used to smooth the receive level before the squelch. */
#include "receive/level_average.h"

#include <cmath>

namespace movra_modem_internal {

double ema_update(movra_modem_level_avg_t *average, double x, double alpha)
{
    if (!average)
        return x;
    if (!std::isfinite(x))
        return average->initialised ? average->value : 0.0;
    // A NaN alpha also fails this test and becomes 0, so the stored value then holds still.
    if (!(alpha > 0.0))
        alpha = 0.0;
    else if (alpha > 1.0)
        alpha = 1.0;
    if (!average->initialised) {
        average->value = x;
        average->initialised = 1;
    } else {
        // For example, alpha 0.25, stored 4 and x 8 give 0.25*8 + 0.75*4 = 5.
        average->value = alpha * x + (1.0 - alpha) * average->value;
    }
    return average->value;
}

} // namespace movra_modem_internal

using namespace movra_modem_internal;

void movra_modem_ema_reset(movra_modem_level_avg_t *average)
{
    if (!average)
        return;
    // Clearing the flag makes the next ema_update take its x as it is.
    average->value = 0.0;
    average->initialised = 0;
}
