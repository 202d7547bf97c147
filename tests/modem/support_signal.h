// Test signals: continuous-phase tone sequences, chirps and white Gaussian noise at a given SNR.
#ifndef MOVRA_TESTS_SUPPORT_SIGNAL_H
#define MOVRA_TESTS_SUPPORT_SIGNAL_H

#include <cstddef>
#include <cstdint>
#include <vector>

struct test_signal {
    std::vector<float> samples;
    double phase = 0.0;
    uint32_t rate = 12000;

    // One logical tone of a band for `count` samples, shifted by `offset_hz`.
    void tone(unsigned tone, unsigned band, size_t count, double offset_hz = 0.0,
              double amplitude = 0.95);
    void silence(size_t count);
    // The preamble chirp over `count` samples (3000 ms nominal).
    void chirp(size_t count, double offset_hz = 0.0);
};

// Mean square of the samples in [from, to).
double mean_square(const std::vector<float> &samples, size_t from, size_t to);

// Adds white Gaussian noise so that a signal of power `signal_power` has `snr_db` in 2500 Hz.
void add_noise_for_snr(std::vector<float> &samples, double signal_power, double snr_db,
                       uint32_t seed);

#endif
