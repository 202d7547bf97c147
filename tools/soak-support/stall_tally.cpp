// Stalls counted in fixed bins.
#include "stall_tally.h"

#include <algorithm>
#include <cmath>

namespace soak {

void StallTally::add(double ms)
{
    const double value = std::max(0.0, ms);
    // For example, 2.37 ms falls in bin 23; anything from 1000 ms up goes to bin 9999.
    const int bin = value >= kBins * kBinMs ? kBins - 1 : int(value / kBinMs);
    // A bin's counter stops at UINT32_MAX while count_ keeps rising.
    if (bins_[size_t(bin)] < UINT32_MAX)
        ++bins_[size_t(bin)];
    ++count_;
    worstMs_ = std::max(worstMs_, value);
}

double StallTally::percentileMs(double fraction) const
{
    if (count_ == 0)
        return 0.0;
    // Rank is the ceiling of fraction × count and at least 1: 0.99 of 1000 stalls is the 990th
    // smallest.
    const double wanted = std::ceil(std::clamp(fraction, 0.0, 1.0) * double(count_));
    const uint64_t rank = std::max<uint64_t>(1, uint64_t(wanted));
    uint64_t seen = 0;
    for (int bin = 0; bin < kBins; ++bin) {
        seen += bins_[size_t(bin)];
        if (seen >= rank)
            return std::min(worstMs_, (bin + 1) * kBinMs);
    }
    // Reached only when saturated bins sum to less than the rank.
    return worstMs_;
}

} // namespace soak
