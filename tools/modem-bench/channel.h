// The simulated path from sender to receiver for one benchmark trial: clock error, frequency
// offset and drift, a noise lead-in and tail, and white Gaussian noise over everything.
#ifndef MOVRA_BENCH_CHANNEL_H
#define MOVRA_BENCH_CHANNEL_H

#include <cstddef>
#include <cstdint>
#include <vector>

namespace bench {

struct ChannelParams {
    uint32_t rate = 12000;
    double snr_db = 0.0;
    bool noise = true; // false: the impaired frame between silent lead-in and tail
    double ppm = 0.0;
    double offset_hz = 0.0;
    double drift_hz_per_s = 0.0;
    // The lead-in is drawn from [lead_min_s, lead_min_s + lead_span_s) so that the frame does
    // not line up with the receiver's scan grid.
    double lead_min_s = 2.0;
    double lead_span_s = 4.0;
    double tail_s = 3.0;
    uint64_t seed = 1;
};

struct ChannelSignal {
    std::vector<float> samples;
    size_t frame_start = 0; // first sample of the impaired frame
    size_t frame_length = 0;
    double signal_power = 0.0; // mean square of the frame as built
    double noise_sigma = 0.0;
};

// The noise is scaled on the frame as built, so the SNR does not depend on the impairments.
ChannelSignal make_channel_signal(const std::vector<float> &frame, const ChannelParams &params);

} // namespace bench

#endif
