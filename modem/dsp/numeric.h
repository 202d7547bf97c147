/* Small numeric helpers shared by the modem: the protocol's rounding rule and safe conversions. */
#ifndef MOVRA_MODEM_NUMERIC_H
#define MOVRA_MODEM_NUMERIC_H

#include <cmath>
#include <cstdint>

namespace movra_modem_internal {

/* round(x) of the air protocol: x + 0.5 truncated toward zero (halves go up for x >= 0).
 * Non-finite input gives 0 and results are clamped to the int64 range so the conversion is defined. */
static inline int64_t round_half_up(double x)
{
    double r = x + 0.5;
    if (!std::isfinite(r))
        return 0;
    if (r >= 9.2e18)
        return INT64_MAX;
    if (r <= -9.2e18)
        return INT64_MIN;
    return (int64_t)r;
}

/* Truncation toward zero with the same guards as round_half_up. */
static inline int64_t trunc_to_i64(double x)
{
    if (!std::isfinite(x))
        return 0;
    if (x >= 9.2e18)
        return INT64_MAX;
    if (x <= -9.2e18)
        return INT64_MIN;
    return (int64_t)x;
}

static const double MOVRA_TWO_PI = 6.283185307179586476925286766559;

} // namespace movra_modem_internal

#endif
