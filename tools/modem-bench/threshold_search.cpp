// Grid bisection of the success rate against SNR.
#include "threshold_search.h"

#include <algorithm>
#include <cmath>

namespace bench {

Threshold find_threshold(const std::function<double(double)> &success_at, double low,
                         double high, double resolution, double target)
{
    Threshold result;
    // A non-positive or NaN resolution, or an empty range, returns the default: AboveRange at 0
    // dB.
    if (!(resolution > 0.0) || !(high > low))
        return result;
    // The small subtraction stops rounding noise from adding a step. For example, 10 / 0.5 gives
    // 20 steps, while 10 / 0.3 gives 34, with the last point clamped to high by snr_of.
    long steps = (long)std::ceil((high - low) / resolution - 1e-9);
    auto snr_of = [&](long index) { return std::min(high, low + (double)index * resolution); };

    long lo = 0, hi = steps;
    double rate_lo = success_at(snr_of(lo));
    if (rate_lo >= target) {
        result.status = Threshold::BelowRange;
        result.snr_db = snr_of(lo);
        return result;
    }
    double rate_hi = success_at(snr_of(hi));
    if (rate_hi < target) {
        result.status = Threshold::AboveRange;
        result.snr_db = snr_of(hi);
        return result;
    }
    // The loop keeps the rate at lo below target and the rate at hi at or above it, halving the
    // index gap until the two points are adjacent.
    while (hi - lo > 1) {
        long mid = lo + (hi - lo) / 2;
        double rate = success_at(snr_of(mid));
        if (rate >= target) {
            hi = mid;
            rate_hi = rate;
        } else {
            lo = mid;
            rate_lo = rate;
        }
    }
    result.status = Threshold::Found;
    double span = rate_hi - rate_lo;
    double fraction = span > 0.0 ? (target - rate_lo) / span : 1.0;
    // Linear interpolation between the bracketing points. For example, 0.3 at 4.0 dB and 0.7 at
    // 4.5 dB with target 0.5 gives 4.25 dB.
    result.snr_db = snr_of(lo) + fraction * (snr_of(hi) - snr_of(lo));
    return result;
}

} // namespace bench
