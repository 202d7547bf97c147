// VOX tone builders: pure functions over the six tone settings.
#include "vox_tones.h"

#include "app_settings.h"

#include <cmath>

namespace {

constexpr double kPi = 3.14159265358979323846;

size_t samplesFor(double durationMs, int sampleRate)
{
    const double n = durationMs * sampleRate / 1000.0;
    // Zero or negative durations give no samples rather than a converted negative value. For
    // example, 500 ms at 48000 Hz gives 24000 samples, and 0.01 ms at 8000 Hz truncates to 0.
    return n > 0.0 ? static_cast<size_t>(n) : 0;
}

} // namespace

VoxToneParams voxToneParamsFrom(const AppSettings& settings)
{
    VoxToneParams params;
    params.frequencyHz = settings.voxFreq();
    params.leadMs = settings.voxDurMs();
    params.leadGapMs = settings.voxGapMs();
    params.tailGapMs = settings.voxTailGapMs();
    params.tailMs = settings.voxTailMs();
    params.amplitude = settings.voxAmp();
    return params;
}

std::vector<float> makeTone(double frequencyHz, double durationMs, double amplitude, int sampleRate)
{
    const size_t n = samplesFor(durationMs, sampleRate);
    // The ramp is 10 ms measured in samples, for example 480 at 48000 Hz.
    const double ramp = 0.01 * sampleRate;
    std::vector<float> out(n);
    for (size_t i = 0; i < n; ++i) {
        const double position = static_cast<double>(i);
        double envelope = 1.0;
        // The rising branch is tested first, so in a tone shorter than two ramps, the early
        // samples follow the rise and only the later ones follow the fall.
        if (position < ramp)
            envelope = position / ramp;
        else if (position + ramp > static_cast<double>(n))
            envelope = (static_cast<double>(n) - position) / ramp;
        // The phase is computed from the sample index, so every tone starts at phase zero.
        out[i] = static_cast<float>(
            envelope * amplitude * std::sin(2.0 * kPi * frequencyHz * position / sampleRate));
    }
    return out;
}

std::vector<float> makeSilence(double durationMs, int sampleRate)
{
    return std::vector<float>(samplesFor(durationMs, sampleRate), 0.0f);
}

std::vector<float> makeToneThenGap(const VoxToneParams& params, int sampleRate)
{
    std::vector<float> out = makeTone(params.frequencyHz, params.leadMs, params.amplitude, sampleRate);
    const std::vector<float> gap = makeSilence(params.leadGapMs, sampleRate);
    // With the default settings at 48000 Hz, this gives 24000 tone samples followed by 7200 zeros.
    out.insert(out.end(), gap.begin(), gap.end());
    return out;
}

std::vector<float> makeGapThenTone(const VoxToneParams& params, int sampleRate)
{
    std::vector<float> out = makeSilence(params.tailGapMs, sampleRate);
    const std::vector<float> tone = makeTone(params.frequencyHz, params.tailMs, params.amplitude, sampleRate);
    out.insert(out.end(), tone.begin(), tone.end());
    return out;
}
