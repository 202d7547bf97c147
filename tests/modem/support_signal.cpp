// Test signals: continuous-phase tone sequences, chirps and white Gaussian noise at a given SNR.
#include "support_signal.h"

#include "air/tone_plan.h"
#include "air/tone_synth.h"

#include <cmath>
#include <random>

using namespace movra_modem_internal;

void test_signal::tone(unsigned tone, unsigned band, size_t count, double offset_hz,
                       double freq_scale, double amplitude)
{
    // Samples are appended after the current end. The shared phase field carries phase from one
    // call to the next, so consecutive tones join without a jump.
    size_t at = samples.size();
    samples.resize(at + count);
    // The frequency is the band tone's frequency scaled by freq_scale plus offset_hz. With scale 1
    // / 1.035 and a 10 Hz offset, a 1000 Hz tone sounds at about 976.2 Hz.
    movra_modem_synth_tone(samples.data() + at, count,
                           movra_modem_tone_frequency(tone, band) * freq_scale + offset_hz, rate,
                           amplitude, &phase);
}

void test_signal::sync(size_t count, double offset_hz, double freq_scale)
{
    // Sync symbols always sit in band 0, whatever band the payload uses.
    for (unsigned i = 0; i < SYNC_SYMBOLS; ++i)
        tone(sync_tone(i), 0, count, offset_hz, freq_scale);
}

void test_signal::payload(unsigned band, size_t count, unsigned blocks, unsigned tail,
                          double offset_hz, double freq_scale)
{
    // Data tones are taken modulo the band's data-tone count, so the pattern stays within valid
    // tones in every band.
    unsigned data = band_data_tone_count(band);
    unsigned k = 0;
    for (unsigned b = 0; b < blocks; ++b) {
        for (unsigned i = 0; i < 16; ++i, ++k)
            tone((k * 7 + k / 3 + 5) % data, band, count, offset_hz, freq_scale);
        // Each block of 16 ends with the high marker, then the low marker.
        tone(marker_tone_high(band), band, count, offset_hz, freq_scale);
        tone(marker_tone_low(band), band, count, offset_hz, freq_scale);
    }
    for (unsigned i = 0; i < tail; ++i, ++k)
        tone((k * 7 + k / 3 + 5) % data, band, count, offset_hz, freq_scale);
}

void test_signal::silence(size_t count)
{
    // Silence leaves the phase field as it is, so a tone after a gap resumes from the last tone's
    // phase.
    samples.resize(samples.size() + count, 0.0f);
}

void test_signal::chirp(size_t count, double offset_hz)
{
    size_t at = samples.size();
    samples.resize(at + count);
    synth_chirp(samples.data() + at, count, rate, offset_hz, &phase);
}

double mean_square(const std::vector<float> &samples, size_t from, size_t to)
{
    double sum = 0.0;
    for (size_t i = from; i < to && i < samples.size(); ++i)
        sum += (double)samples[i] * samples[i];
    // An empty or reversed range returns 0 instead of dividing by zero.
    return to > from ? sum / (double)(to - from) : 0.0;
}

void add_noise_for_snr(std::vector<float> &samples, double signal_power, double snr_db,
                       uint32_t seed)
{
    // White noise at 12000 Hz spreads over 6000 Hz; 2500 Hz of it carries 2500/6000 of the
    // variance, hence the factor 2.4.
    double sigma = std::sqrt(2.4 * signal_power * std::pow(10.0, -snr_db / 10.0));
    // Seeding mt19937 makes the noise repeat exactly for the same seed.
    std::mt19937 gen(seed);
    std::normal_distribution<double> noise(0.0, sigma);
    for (float &s : samples)
        s = (float)(s + noise(gen));
}
