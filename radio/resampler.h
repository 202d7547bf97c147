// Streaming sample-rate converter for mono float audio: linear interpolation, with a fixed
// 3500 Hz anti-alias low-pass in front when the rate is reduced. The position between input
// samples carries over from block to block, so any block split gives one continuous stream.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

class Resampler {
public:
    // Number of low-pass coefficients (the filter delays by half of that, 47 samples).
    static constexpr int kTapCount = 95;
    // Cut-off of the anti-alias low-pass in Hz: the top of the modem's audio band.
    static constexpr double kCutoffHz = 3500.0;

    // Starts as 48000 to 12000 without a filter, until setRates.
    Resampler() = default;

    // Sets both rates, designs the filter and resets the stream; a rate of 0 changes nothing.
    void setRates(int32_t inRate, int32_t outRate);
    // Restarts the stream (position, last sample, filter history); keeps rates and taps.
    void reset();
    // Converts one block; empty for no samples or a zero rate (the state is then untouched).
    std::vector<float> process(const float* samples, size_t count);

    // Samples per second of the input.
    int32_t inputRate() const { return inRate_; }
    // Samples per second of the output.
    int32_t outputRate() const { return outRate_; }
    // The low-pass coefficients; empty when the resampler does not filter.
    const std::vector<float>& taps() const { return taps_; }
    // Where the next output lies, in input samples from the next block's first (-1: the last sample).
    double position() const { return position_; }

    // Builds the windowed-sinc low-pass for a rate reduction from above 7000 Hz; else no taps.
    void designLowpass();
    // Runs count samples through the low-pass into out (resized to count).
    void filterBlock(const float* samples, size_t count, std::vector<float>& out);

private:
    int32_t inRate_ = 48000;
    int32_t outRate_ = 12000;
    double position_ = 0.0;
    float lastSample_ = 0.0f;
    std::vector<float> taps_;
    std::vector<float> history_;
    int32_t historyIndex_ = 0;
    std::vector<float> filtered_;
};
