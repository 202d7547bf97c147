// The station's sound path around a 48000 Hz sound server: playback interpolation, 16-bit
// capture, the anti-alias low-pass and the input gain, with the station's own constants.
#include "capture_path.h"

#include <algorithm>
#include <cmath>

namespace bench {

namespace {

const size_t kDecimation = kServerRate / kModemRate;
// The station's capture low-pass: a Hamming-windowed sinc of 95 taps at 3500 Hz.
const size_t kTapCount = 95;
const double kCutoffHz = 3500.0;
const double kFullScale = 32768.0;

std::vector<double> capture_taps()
{
    const double pi = 3.14159265358979323846;
    const double fc = kCutoffHz / (double)kServerRate;
    const double centre = (double)(kTapCount / 2);
    std::vector<double> taps(kTapCount);
    double sum = 0.0;
    for (size_t i = 0; i < kTapCount; ++i) {
        double m = (double)i - centre;
        double h = m == 0.0 ? 2.0 * fc : std::sin(2.0 * pi * fc * m) / (pi * m);
        double w = 0.54 - 0.46 * std::cos(2.0 * pi * (double)i / (double)(kTapCount - 1));
        taps[i] = h * w;
        sum += h * w;
    }
    for (double &tap : taps)
        tap /= sum;
    return taps;
}

float to_pcm16(float x)
{
    double level = std::round((double)x * kFullScale);
    level = std::min(kFullScale - 1.0, std::max(-kFullScale, level));
    return (float)(level / kFullScale);
}

} // namespace

std::vector<float> play_on_server(const std::vector<float> &modem_audio)
{
    std::vector<float> out;
    out.reserve(modem_audio.size() * kDecimation);
    for (size_t i = 0; i < modem_audio.size(); ++i) {
        float a = modem_audio[i];
        float b = i + 1 < modem_audio.size() ? modem_audio[i + 1] : a;
        for (size_t k = 0; k < kDecimation; ++k)
            out.push_back(a + (float)k / (float)kDecimation * (b - a));
    }
    return out;
}

void add_server_noise(std::vector<float> &server_audio, double dbfs, GaussianNoise &noise)
{
    add_noise(server_audio.data(), server_audio.size(), std::pow(10.0, dbfs / 20.0), noise);
}

CapturePath::CapturePath(double gain_db)
    : gain_(std::pow(10.0, gain_db / 20.0)), history_(kTapCount - 1, 0.0f)
{
}

std::vector<float> CapturePath::process(const std::vector<float> &server_audio)
{
    static const std::vector<double> taps = capture_taps();
    // The previous block's tail, then this block, all as 16-bit samples.
    std::vector<float> pcm(history_);
    pcm.reserve(history_.size() + server_audio.size());
    for (float x : server_audio)
        pcm.push_back(to_pcm16(x));
    std::vector<float> out;
    out.reserve(server_audio.size() / kDecimation + 1);
    // Only the kept outputs of the filter are computed.
    size_t n = history_.size() + phase_;
    for (; n < pcm.size(); n += kDecimation) {
        double acc = 0.0;
        for (size_t j = 0; j < kTapCount; ++j)
            acc += taps[j] * (double)pcm[n - j];
        out.push_back((float)(acc * gain_));
    }
    phase_ = n - pcm.size();
    history_.assign(pcm.end() - (long)(kTapCount - 1), pcm.end());
    return out;
}

std::vector<float> captured_noise(double seconds, double dbfs, double gain_db,
                                  GaussianNoise &noise)
{
    std::vector<float> server((size_t)(seconds * kServerRate), 0.0f);
    add_server_noise(server, dbfs, noise);
    CapturePath capture(gain_db);
    return capture.process(server);
}

} // namespace bench
