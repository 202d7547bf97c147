// Linear-interpolation resampler with a Hamming-windowed sinc anti-alias filter.
#include "resampler.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr double kPi = 3.14159265358979323846;
}

void Resampler::setRates(int32_t inRate, int32_t outRate)
{
    // Only a zero rate is turned away; a negative rate is stored, after which designLowpass builds
    // no taps and process returns nothing.
    if (inRate == 0 || outRate == 0)
        return;
    inRate_ = inRate;
    outRate_ = outRate;
    designLowpass();
    reset();
}

void Resampler::reset()
{
    position_ = 0.0;
    lastSample_ = 0.0f;
    std::fill(history_.begin(), history_.end(), 0.0f);
    historyIndex_ = 0;
}

void Resampler::designLowpass()
{
    taps_.clear();
    history_.assign(kTapCount, 0.0f);
    historyIndex_ = 0;
    // The filter is built only when the rate goes down and the input's Nyquist frequency lies
    // above the cut-off: 48000 to 12000 gets taps (24000 > 3500), while 12000 to 48000 gets none
    // and process interpolates the raw samples.
    if (inRate_ <= 0 || outRate_ <= 0 || outRate_ >= inRate_ || inRate_ / 2.0 <= kCutoffHz)
        return;
    // Cut-off as a fraction of the input rate: 3500 / 48000 ≈ 0.073 cycles per sample.
    const double fc = kCutoffHz / inRate_;
    const int centre = kTapCount / 2;
    taps_.resize(kTapCount);
    double sum = 0.0;
    for (int i = 0; i < kTapCount; ++i) {
        const double m = i - centre;
        // At the centre tap sin(2π·fc·m)/(π·m) is 0/0, so its limit 2·fc is used instead.
        const double h = std::fabs(m) < 1e-9 ? 2.0 * fc : std::sin(2.0 * kPi * fc * m) / (kPi * m);
        const double w = 0.54 - 0.46 * std::cos(2.0 * kPi * i / (kTapCount - 1));
        taps_[i] = static_cast<float>(h * w);
        sum += h * w;
    }
    // Scaling by the sum gives the filter a gain of exactly 1 at DC, so a constant input comes out
    // unchanged.
    if (std::fabs(sum) > 1e-12) {
        for (float& tap : taps_)
            tap = static_cast<float>(tap / sum);
    }
}

void Resampler::filterBlock(const float* samples, size_t count, std::vector<float>& out)
{
    out.resize(count);
    // Keeps every slot index below kTapCount valid even if designLowpass has not run yet.
    if (history_.size() != static_cast<size_t>(kTapCount))
        history_.assign(kTapCount, 0.0f);
    const size_t tapCount = taps_.size();
    for (size_t n = 0; n < count; ++n) {
        const int32_t newest = historyIndex_;
        history_[newest] = samples[n];
        historyIndex_ = (historyIndex_ + 1) % kTapCount;
        double acc = 0.0;
        // Walks from the newest sample back to older ones, wrapping at slot 0, so taps_[0] weighs
        // the sample just stored.
        int32_t slot = newest;
        for (size_t j = 0; j < tapCount; ++j) {
            acc += static_cast<double>(taps_[j]) * history_[slot];
            slot = slot == 0 ? kTapCount - 1 : slot - 1;
        }
        out[n] = static_cast<float>(acc);
    }
}

std::vector<float> Resampler::process(const float* samples, size_t count)
{
    std::vector<float> out;
    if (count == 0 || samples == nullptr || inRate_ <= 0 || outRate_ <= 0)
        return out;
    const float* source = samples;
    if (!taps_.empty()) {
        filterBlock(samples, count, filtered_);
        source = filtered_.data();
    }
    const double step = static_cast<double>(inRate_) / outRate_;
    out.reserve(count * static_cast<size_t>(outRate_) / static_cast<size_t>(inRate_) + 2);
    // t stays below count − 1 so that source[i + 1] is always inside this block.
    const double end = static_cast<double>(count) - 1.0;
    double t = position_;
    while (t < end) {
        const double whole = std::floor(t);
        const long i = static_cast<long>(whole);
        const float frac = static_cast<float>(t - whole);
        // i is −1 only when position_ was carried in as negative; the output then lies between the
        // previous block's last sample and this block's first.
        const float a = i < 0 ? lastSample_ : source[i];
        const float b = source[i + 1];
        out.push_back(a + frac * (b - a));
        t += step;
    }
    lastSample_ = source[count - 1];
    // Carries the fraction into the next block. At step 0.25 with 4 samples, outputs fall at 0
    // through 2.75 and t stops at 3.0, so the position becomes −1 and the next block starts from
    // lastSample_.
    position_ = t - static_cast<double>(count);
    return out;
}
