// White Gaussian noise for the benchmark channel.
#include "noise.h"

#include <cmath>

namespace bench {

double GaussianNoise::uniform()
{
    // Keeps the top 53 bits of the 64-bit draw and scales them by 2^-53, giving [0, 1) in steps of
    // 2^-53.
    return (double)(engine_() >> 11) * (1.0 / 9007199254740992.0);
}

double GaussianNoise::next()
{
    // Box-Muller yields two independent values per pair of draws; the sine value is kept for the
    // next call.
    if (has_spare_) {
        has_spare_ = false;
        return spare_;
    }
    double u1 = uniform();
    // A u1 of 0 would make log(u1) infinite.
    while (u1 <= 0.0)
        u1 = uniform();
    double u2 = uniform();
    double radius = std::sqrt(-2.0 * std::log(u1));
    double angle = 6.283185307179586 * u2;
    spare_ = radius * std::sin(angle);
    has_spare_ = true;
    return radius * std::cos(angle);
}

double mean_square(const float *samples, size_t count)
{
    if (count == 0)
        return 0.0;
    double sum = 0.0;
    for (size_t i = 0; i < count; ++i)
        sum += (double)samples[i] * samples[i];
    return sum / (double)count;
}

double noise_sigma_for_snr(double signal_power, double snr_db, uint32_t rate)
{
    // At 12000 Hz the noise spreads over 6000 Hz, so spread is 6000 / 2500 = 2.4.
    double spread = (double)rate / 2.0 / kSnrBandwidthHz;
    return std::sqrt(spread * signal_power * std::pow(10.0, -snr_db / 10.0));
}

void add_noise(float *samples, size_t count, double sigma, GaussianNoise &noise)
{
    for (size_t i = 0; i < count; ++i)
        samples[i] = (float)(samples[i] + sigma * noise.next());
}

static uint64_t splitmix64(uint64_t x)
{
    x += 0x9e3779b97f4a7c15ULL;
    x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9ULL;
    x = (x ^ (x >> 27)) * 0x94d049bb133111ebULL;
    return x ^ (x >> 31);
}

uint64_t derive_seed(uint64_t base, uint64_t run, uint64_t trial)
{
    // Each input is mixed before the next one is XORed in.
    return splitmix64(splitmix64(splitmix64(base) ^ run) ^ trial);
}

} // namespace bench
