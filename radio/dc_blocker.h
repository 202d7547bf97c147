// One-pole high-pass that removes the DC offset of a mono float stream.
#pragma once

#include <cstddef>
#include <vector>

class DcBlocker {
public:
    // Coefficient used when no usable cut-off is given.
    static constexpr double kDefaultCoefficient = 0.95;
    // Inputs are bounded to +-this (18 dB above full scale) before filtering, so that one
    // block of absurd values cannot overflow the filter's state.
    static constexpr float kInputLimit = 8.0f;

    // Starts with the default coefficient and zero state.
    DcBlocker() = default;

    // Coefficient R = exp(-2 pi cutoff / rate); the default when either value is 0 or less.
    void setCutoff(double cutoffHz, double sampleRate);
    // Clears the filter state; keeps the coefficient.
    void reset();
    // Filters count samples: y = x - previous x + R * previous y (empty for none). Each x is
    // first bounded to +-kInputLimit (one that is not a number reads as 0); should the state
    // ever be other than finite, the filter starts again from zero and that sample gives 0.
    std::vector<float> process(const float* samples, size_t count);
    // The current coefficient R.
    double coefficient() const { return r_; }

private:
    double r_ = kDefaultCoefficient;
    float previousInput_ = 0.0f;
    float previousOutput_ = 0.0f;
};
