// Windowed-sinc fractional resampler for the simulated sample-clock error.
#include "resampler.h"

#include <algorithm>
#include <cmath>

namespace bench {

namespace {

constexpr double kPi = 3.141592653589793;
constexpr int kHalfTaps = 32;        // taps on each side of the interpolation point
constexpr int kPhases = 512;         // kernel table steps per input sample
constexpr double kCutoff = 0.45;     // of the sample rate; the modem stays below 0.25
constexpr double kKaiserBeta = 9.0;  // about -90 dB side lobes

double bessel_i0(double x)
{
    double sum = 1.0, term = 1.0, half = x / 2.0;
    for (int k = 1; k < 50; ++k) {
        term *= (half / k) * (half / k);
        sum += term;
        if (term < sum * 1e-17)
            break;
    }
    return sum;
}

// Kernel sampled at d = i / kPhases - kHalfTaps for i = 0 .. 2 * kHalfTaps * kPhases.
std::vector<double> make_kernel()
{
    const int size = 2 * kHalfTaps * kPhases + 1;
    std::vector<double> kernel(size);
    const double norm = bessel_i0(kKaiserBeta);
    for (int i = 0; i < size; ++i) {
        double d = (double)i / kPhases - kHalfTaps;
        double x = 2.0 * kCutoff * d;
        double sinc = d == 0.0 ? 1.0 : std::sin(kPi * x) / (kPi * x);
        double r = d / kHalfTaps;
        double window = bessel_i0(kKaiserBeta * std::sqrt(std::max(0.0, 1.0 - r * r))) / norm;
        kernel[i] = 2.0 * kCutoff * sinc * window;
    }
    return kernel;
}

// Kernel value at distance d (|d| <= kHalfTaps), linear between table steps.
double kernel_at(const std::vector<double> &kernel, double d)
{
    double pos = (d + kHalfTaps) * kPhases;
    long index = (long)pos;
    if (index < 0)
        return 0.0;
    if (index >= (long)kernel.size() - 1)
        return index == (long)kernel.size() - 1 ? kernel.back() : 0.0;
    double frac = pos - (double)index;
    return kernel[index] + frac * (kernel[index + 1] - kernel[index]);
}

} // namespace

std::vector<float> resample_clock(const std::vector<float> &in, double ppm)
{
    if (ppm == 0.0 || in.empty() || !(ppm > -1e6))
        return in;
    const double ratio = 1.0 + ppm * 1e-6;
    const size_t out_count = (size_t)((double)(in.size() - 1) / ratio) + 1;
    static const std::vector<double> kernel = make_kernel();
    std::vector<float> out(out_count);
    const long last = (long)in.size() - 1;
    for (size_t m = 0; m < out_count; ++m) {
        double t = (double)m * ratio;
        long base = (long)std::floor(t);
        double sum = 0.0;
        long from = std::max(base - kHalfTaps + 1, 0L);
        long to = std::min(base + kHalfTaps, last);
        for (long n = from; n <= to; ++n)
            sum += in[n] * kernel_at(kernel, t - (double)n);
        out[m] = (float)sum;
    }
    return out;
}

} // namespace bench
