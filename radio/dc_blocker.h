// One-pole high-pass that removes the DC offset of a mono float stream.
#pragma once

#include <cstddef>
#include <vector>

class DcBlocker {
public:
    // Coefficient used when no usable cut-off is given.
    static constexpr double kDefaultCoefficient = 0.95;

    // Starts with the default coefficient and zero state.
    DcBlocker() = default;

    // Coefficient R = exp(-2 pi cutoff / rate); the default when either value is 0 or less.
    void setCutoff(double cutoffHz, double sampleRate);
    // Clears the filter state; keeps the coefficient.
    void reset();
    // Filters count samples: y = x - previous x + R * previous y (empty for none).
    std::vector<float> process(const float* samples, size_t count);
    // The current coefficient R.
    double coefficient() const { return r_; }

private:
    double r_ = kDefaultCoefficient;
    float previousInput_ = 0.0f;
    float previousOutput_ = 0.0f;
};
