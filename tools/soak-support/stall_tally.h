// The stalls a probe saw, kept in fixed bins so a run of hours holds no growing list: count,
// worst and percentiles to a tenth of a millisecond.
#pragma once

#include <array>
#include <cstdint>

namespace soak {

class StallTally {
public:
    // Width of one bin, ms; stalls at or beyond kBins * kBinMs share the last bin.
    static constexpr double kBinMs = 0.1;
    static constexpr int kBins = 10000;

    // Counts one stall of ms (negative values count as 0).
    void add(double ms);
    // Stalls counted.
    uint64_t count() const { return count_; }
    // The longest stall counted; 0 for none.
    double worstMs() const { return worstMs_; }
    // The stall that fraction (0..1) of the counted stalls do not exceed, to the upper edge of
    // its bin (the worst when that is smaller); 0 for none.
    double percentileMs(double fraction) const;

private:
    std::array<uint32_t, kBins> bins_{};
    uint64_t count_ = 0;
    double worstMs_ = 0.0;
};

} // namespace soak
