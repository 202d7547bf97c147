// Sample-clock error of the benchmark channel: fractional resampling with a windowed sinc.
#ifndef MOVRA_BENCH_RESAMPLER_H
#define MOVRA_BENCH_RESAMPLER_H

#include <vector>

namespace bench {

// The signal as heard by a receiver whose sample clock differs from the sender's:
// out[m] = in(m * (1 + ppm * 1e-6)), interpolated with a Kaiser-windowed sinc of 64 taps.
// A positive ppm shortens the signal and raises its frequencies by the same ratio. Samples
// beyond either end of the input count as zero. ppm must be above -1e6.
std::vector<float> resample_clock(const std::vector<float> &in, double ppm);

} // namespace bench

#endif
