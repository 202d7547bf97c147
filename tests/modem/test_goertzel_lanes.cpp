// Tone powers measured many tones per pass are the single-tone Goertzel powers to the bit,
// whatever the number of tones and however they fall into groups: the receiver's decisions
// rest on exact comparisons of these values.
#include "air/tone_measure.h"
#include "air/tone_plan.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

using namespace movra_modem_internal;

namespace {

// Noise comes from a seeded engine, so every run is repeatable. Tone counts go 1 through 23 one at
// a time, then 24, 31, 38 and so on up to 80. This covers every small count and a spread of large
// ones.
TEST(GoertzelLanes, EveryGroupingGivesTheSingleToneResultExactly)
{
    std::mt19937 engine(3);
    std::normal_distribution<float> gauss;
    std::uniform_real_distribution<double> hz(300.0, 3000.0);
    std::vector<float> audio(5000);
    for (float &v : audio)
        v = gauss(engine);
    const uint32_t rates[] = {8000, 12000, 48000};
    for (uint32_t rate : rates) {
        for (unsigned tones = 1; tones <= 80; tones += (tones < 24 ? 1 : 7)) {
            SCOPED_TRACE(::testing::Message() << rate << " Hz, " << tones << " tones");
            std::vector<const float *> starts(tones);
            std::vector<double> frequencies(tones), powers(tones);
            for (unsigned t = 0; t < tones; ++t) {
                // Start offsets are staggered by 37 samples modulo 900, so the tones read
                // differently aligned windows. The latest start, 899, plus the longest count, 1000
                // + 80 * 13 = 2040, ends at 2939, inside the 5000 samples.
                starts[t] = audio.data() + (t * 37) % 900;
                frequencies[t] = hz(engine);
            }
            size_t count = 1000 + tones * 13;
            goertzel_powers(starts.data(), frequencies.data(), tones, count, rate,
                            powers.data());
            // ASSERT_EQ on doubles demands the identical value. This makes the many-tone path and
            // goertzel_power interchangeable wherever results are compared.
            for (unsigned t = 0; t < tones; ++t)
                ASSERT_EQ(powers[t], goertzel_power(starts[t], count, frequencies[t], rate))
                    << "tone " << t;
        }
    }
}

TEST(GoertzelLanes, BandPowersAreThePerToneMeasurements)
{
    std::vector<float> audio(2400);
    std::mt19937 engine(8);
    std::normal_distribution<float> gauss;
    for (float &v : audio)
        v = gauss(engine);
    for (unsigned band = 0; band < 5; ++band) {
        double powers[MAX_TONES];
        // The count returned must equal the public per-band tone count. Each power must equal
        // tone_power_at for the same tone index, sample rate and trailing arguments.
        unsigned tones = band_tone_powers(audio.data(), audio.size(), 12000, band, 3.5, 1.01,
                                          powers);
        ASSERT_EQ(tones, movra_modem_band_tone_count(band));
        for (unsigned t = 0; t < tones; ++t)
            ASSERT_EQ(powers[t], tone_power_at(audio.data(), audio.size(), 12000, t, band, 3.5,
                                               1.01))
                << "band " << band << " tone " << t;
    }
}

} // namespace
