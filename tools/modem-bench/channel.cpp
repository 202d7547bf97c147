// Assembles what the receiver hears in one benchmark trial.
#include "channel.h"

#include "frequency_shift.h"
#include "noise.h"
#include "resampler.h"

#include <algorithm>

namespace bench {

// Signal power is taken from the frame before clock and frequency impairments, so noise_sigma
// follows the SNR of the clean frame.
ChannelSignal make_channel_signal(const std::vector<float> &frame, const ChannelParams &params)
{
    ChannelSignal out;
    GaussianNoise noise(params.seed);
    out.signal_power = mean_square(frame.data(), frame.size());
    out.noise_sigma = params.noise
                          ? noise_sigma_for_snr(out.signal_power, params.snr_db, params.rate)
                          : 0.0;

    std::vector<float> impaired = shift_frequency(resample_clock(frame, params.ppm), params.rate,
                                                  params.offset_hz, params.drift_hz_per_s);
    // The lead-in is drawn from the same generator before any noise sample, so for one seed the
    // lead and the noise that follows change together if this draw moves.
    double lead_s = params.lead_min_s + std::max(0.0, params.lead_span_s) * noise.uniform();
    // The lead in samples: 3.5 s at 12000 Hz gives 42000 zeros before the frame.
    size_t lead = (size_t)(lead_s * params.rate);
    size_t tail = (size_t)(std::max(0.0, params.tail_s) * params.rate);

    out.frame_start = lead;
    out.frame_length = impaired.size();
    // Lead and tail start as zeros; only the noise step below fills them.
    out.samples.assign(lead + impaired.size() + tail, 0.0f);
    std::copy(impaired.begin(), impaired.end(), out.samples.begin() + (long)lead);
    if (params.noise)
        add_noise(out.samples.data(), out.samples.size(), out.noise_sigma, noise);
    return out;
}

} // namespace bench
