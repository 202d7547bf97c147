// DC blocker: first-order high-pass with a pole just inside the unit circle.
#include "dc_blocker.h"

#include <algorithm>
#include <cmath>

namespace {

float boundedInput(float x)
{
    if (std::isnan(x))
        return 0.0f;
    return std::clamp(x, -DcBlocker::kInputLimit, DcBlocker::kInputLimit);
}

} // namespace

void DcBlocker::setCutoff(double cutoffHz, double sampleRate)
{
    if (cutoffHz <= 0.0 || sampleRate <= 0.0) {
        r_ = kDefaultCoefficient;
        return;
    }
    r_ = std::exp(-2.0 * 3.14159265358979323846 * cutoffHz / sampleRate);
}

void DcBlocker::reset()
{
    previousInput_ = 0.0f;
    previousOutput_ = 0.0f;
}

std::vector<float> DcBlocker::process(const float* samples, size_t count)
{
    std::vector<float> out;
    if (count == 0 || samples == nullptr)
        return out;
    out.reserve(count);
    const float r = static_cast<float>(r_);
    for (size_t n = 0; n < count; ++n) {
        const float x = boundedInput(samples[n]);
        const float y = x - previousInput_ + r * previousOutput_;
        if (!std::isfinite(y)) {
            // An infinite state would hold every later output at infinity or NaN.
            reset();
            out.push_back(0.0f);
            continue;
        }
        previousInput_ = x;
        previousOutput_ = y;
        out.push_back(y);
    }
    return out;
}
