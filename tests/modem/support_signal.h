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

    // One logical tone of a band for `count` samples at its frequency x `freq_scale`
    // + `offset_hz` (a transmitter whose clock differs by 1 / freq_scale).
    void tone(unsigned tone, unsigned band, size_t count, double offset_hz = 0.0,
              double freq_scale = 1.0, double amplitude = 0.95);
    // The 16 header sync symbols (band 0), each `count` samples.
    void sync(size_t count, double offset_hz = 0.0, double freq_scale = 1.0);
    // `blocks` blocks of 16 data symbols each followed by the pilot pair, then `tail` more
    // data symbols; data tones follow a fixed pseudo-random pattern.
    void payload(unsigned band, size_t count, unsigned blocks, unsigned tail,
                 double offset_hz = 0.0, double freq_scale = 1.0);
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
