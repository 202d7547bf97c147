// White Gaussian noise at an SNR defined in 2500 Hz, with a generator fixed by us so that a
// seed gives the same noise with any standard library.
#ifndef MOVRA_BENCH_NOISE_H
#define MOVRA_BENCH_NOISE_H

#include <cstddef>
#include <cstdint>
#include <random>

namespace bench {

// SNR is quoted in a 2500 Hz bandwidth, the way radio amateurs compare weak-signal modes.
constexpr double kSnrBandwidthHz = 2500.0;

class GaussianNoise {
public:
    explicit GaussianNoise(uint64_t seed) : engine_(seed) {}
    double next();    // zero mean, unit variance (Box-Muller)
    double uniform(); // [0, 1)

private:
    std::mt19937_64 engine_;
    double spare_ = 0.0;
    bool has_spare_ = false;
};

double mean_square(const float *samples, size_t count);

// Noise standard deviation that puts a signal of mean square `signal_power` at `snr_db` in
// 2500 Hz: white noise at `rate` spreads over rate / 2 Hz, so sigma^2 = rate / 5000 * P *
// 10^(-SNR/10), which is 2.4 * P * 10^(-SNR/10) at 12000 Hz.
double noise_sigma_for_snr(double signal_power, double snr_db, uint32_t rate);

void add_noise(float *samples, size_t count, double sigma, GaussianNoise &noise);

// Seed of trial `trial` of run `run`: independent streams from one base seed (SplitMix64).
uint64_t derive_seed(uint64_t base, uint64_t run, uint64_t trial);

} // namespace bench

#endif
