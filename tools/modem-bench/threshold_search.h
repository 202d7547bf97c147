// Bisection for the SNR at which a mode reaches a given success rate.
#ifndef MOVRA_BENCH_THRESHOLD_SEARCH_H
#define MOVRA_BENCH_THRESHOLD_SEARCH_H

#include <functional>

namespace bench {

struct Threshold {
    enum Status { Found, BelowRange, AboveRange } status = AboveRange;
    double snr_db = 0.0; // Found: interpolated between the two bracketing grid points
};

// Searches the grid low, low + resolution, ... up to high for the first point whose success
// rate reaches `target`, assuming the rate grows with SNR. The SNRs asked of `success_at` lie on
// that grid, so a caller that caches results shares them between searches for different
// targets. BelowRange: the target is met at `low` already; AboveRange: not even at `high`.
Threshold find_threshold(const std::function<double(double)> &success_at, double low,
                         double high, double resolution, double target);

} // namespace bench

#endif
