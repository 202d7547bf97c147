// Tone plan tables, marker placement, Gray mapping, synthesis and the analysis window.
#include "air/tone_measure.h"
#include "air/tone_plan.h"
#include "air/tone_synth.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <vector>

using namespace movra_modem_internal;

TEST(TonePlan, BandTable)
{
    struct Row { unsigned band, tones, data, spacing, selectable, bits, width; };
    // Each band has 3 marker tones beyond its data tones, and its width is (tones - 1) * spacing:
    // 18*20 = 360 and 66*30 = 1980. Bits are log2 of the data tones. Band 0 is listed but not
    // selectable, and bands 5 and 200 read as all zeros.
    const Row rows[] = {
        {0, 19, 16, 20, 0, 4, 360},  {1, 19, 16, 40, 1, 4, 720},  {2, 19, 16, 60, 1, 4, 1080},
        {3, 35, 32, 40, 1, 5, 1360}, {4, 67, 64, 30, 1, 6, 1980}, {5, 0, 0, 0, 0, 0, 0},
        {200, 0, 0, 0, 0, 0, 0},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.band);
        EXPECT_EQ(movra_modem_band_tone_count(r.band), r.tones);
        EXPECT_EQ(band_data_tone_count(r.band), r.data);
        EXPECT_EQ(band_spacing_hz(r.band), r.spacing);
        EXPECT_EQ(movra_modem_band_selectable(r.band), r.selectable);
        EXPECT_EQ(movra_modem_band_bits_per_symbol(r.band), r.bits);
        EXPECT_EQ(movra_modem_band_width_hz(r.band), r.width);
    }
    // An unknown band gives frequency 0.
    EXPECT_EQ(movra_modem_tone_frequency(0, 5), 0.0);
}

TEST(TonePlan, SpeedTable)
{
    const unsigned ms[] = {800, 200, 150, 100, 50, 40, 0};
    // Index 6 is past the table and reads as 0.
    for (unsigned s = 0; s < 7; ++s)
        EXPECT_EQ(movra_modem_speed_symbol_ms(s), ms[s]);
}

TEST(TonePlan, MarkersSitAtTheirSlotsAndEverySlotIsUsedOnce)
{
    struct Row { unsigned band, low, mid, high; };
    const Row rows[] = {{0, 4, 9, 14}, {1, 4, 9, 14}, {2, 4, 9, 14}, {3, 8, 17, 26}, {4, 16, 33, 50}};
    for (const Row &r : rows) {
        SCOPED_TRACE(r.band);
        EXPECT_EQ(tone_slot(marker_tone_low(r.band), r.band), r.low);
        EXPECT_EQ(tone_slot(marker_tone_mid(r.band), r.band), r.mid);
        EXPECT_EQ(tone_slot(marker_tone_high(r.band), r.band), r.high);
        unsigned tones = movra_modem_band_tone_count(r.band);
        std::set<unsigned> slots;
        for (unsigned t = 0; t < tones; ++t)
            slots.insert(tone_slot(t, r.band));
        // The slots form a permutation of 0..tones-1: there are as many distinct slots as tones,
        // and the largest is tones - 1.
        EXPECT_EQ(slots.size(), tones);
        EXPECT_EQ(*slots.rbegin(), tones - 1);
    }
    // Tones 16 and 18 lie 200 Hz apart in band 0, ten 20 Hz slots, matching the low and high
    // marker slots 4 and 14.
    EXPECT_DOUBLE_EQ(movra_modem_tone_frequency(16, 0), 880.0);
    EXPECT_DOUBLE_EQ(movra_modem_tone_frequency(18, 0), 1080.0);
    EXPECT_DOUBLE_EQ(movra_modem_tone_frequency(66, 4), 2300.0);
    EXPECT_EQ(sync_tone(0), 18u);
    EXPECT_EQ(sync_tone(1), 16u);
}

TEST(TonePlan, GrayMapping)
{
    // Data symbols map through the Gray code, so symbol 3 (binary 11) becomes tone 2 (binary 10).
    EXPECT_EQ(data_symbol_to_tone(3, 0), 2u);
    EXPECT_EQ(tone_to_data_symbol(2, 0), 3u);
    // Values at or above the 16 data tones of band 0 pass through unchanged.
    EXPECT_EQ(tone_to_data_symbol(18, 0), 18u);
    EXPECT_EQ(data_symbol_to_tone(17, 0), 17u);
    for (unsigned band = 0; band < 5; ++band) {
        unsigned data = band_data_tone_count(band);
        for (unsigned s = 0; s < data; ++s) {
            EXPECT_EQ(tone_to_data_symbol(data_symbol_to_tone(s, band), band), s);
            EXPECT_EQ(movra_modem_symbol_from_gray(symbol_gray_masked(s, band), band), s);
        }
    }
    EXPECT_EQ(movra_modem_is_marker_tone(15, 0), 0);
    EXPECT_EQ(movra_modem_is_marker_tone(16, 0), 1);
    EXPECT_EQ(movra_modem_is_marker_tone(19, 0), 0);
}

TEST(TonePlan, SampleCountsAndArgmax)
{
    // Samples are rate * ms / 1000, so 12000 Hz for 3000 ms gives 36000 and 48000 Hz for 3 ms
    // gives 144. The preamble is the same 3 s.
    EXPECT_EQ(samples_for_ms(12000, 3000), 36000u);
    EXPECT_EQ(samples_for_ms(48000, 3), 144u);
    EXPECT_EQ(preamble_samples(12000), 36000u);
    const double v[] = {1, 3, 3};
    // On a tie the first index wins, and an empty array gives 0.
    EXPECT_EQ(argmax(v, 3), 1u);
    EXPECT_EQ(argmax(v, 0), 0u);
}

TEST(TonePlan, SymbolWindowTable)
{
    // offset/length at 12000 Hz and scale 1; band 0 speed 5 is not a valid mode.
    const int expected[5][5][2] = {
        {{300, 1800}, {300, 1200}, {300, 600}, {0, 600}, {-1, -1}},
        {{150, 2100}, {150, 1500}, {150, 900}, {150, 300}, {90, 300}},
        {{200, 2000}, {200, 1400}, {200, 800}, {200, 200}, {40, 400}},
        {{150, 2100}, {150, 1500}, {150, 900}, {150, 300}, {90, 300}},
        {{200, 2000}, {300, 1200}, {200, 800}, {100, 400}, {40, 400}},
    };
    for (unsigned band = 0; band < 5; ++band) {
        for (unsigned speed = 1; speed <= 5; ++speed) {
            if (expected[band][speed - 1][0] < 0)
                continue;
            SCOPED_TRACE(testing::Message() << "band " << band << " speed " << speed);
            double len = samples_for_ms(12000, movra_modem_speed_symbol_ms(speed));
            symbol_window_t w = symbol_window(len, band, 1.0, 12000);
            EXPECT_EQ((int)w.offset, expected[band][speed - 1][0]);
            EXPECT_EQ((int)w.length, expected[band][speed - 1][1]);
        }
    }
    // A one-sample symbol still gets a one-sample window at offset 0.
    symbol_window_t w = symbol_window(1.0, 0, 1.0, 12000);
    EXPECT_EQ(w.offset, 0u);
    EXPECT_EQ(w.length, 1u);
}

TEST(TonePlan, ToneSynthesisIsPhaseContinuousAndGoertzelFindsIt)
{
    std::vector<float> whole(2400), split(2400);
    double p1 = 0.0, p2 = 0.0;
    movra_modem_synth_band_tone(whole.data(), 2400, 5, 0, 12000, 0.5, &p1);
    // The phase passed through p2 carries on across calls, so two pieces of 1000 and 1400 samples
    // match one run of 2400.
    movra_modem_synth_band_tone(split.data(), 1000, 5, 0, 12000, 0.5, &p2);
    movra_modem_synth_band_tone(split.data() + 1000, 1400, 5, 0, 12000, 0.5, &p2);
    for (size_t i = 0; i < whole.size(); ++i)
        ASSERT_NEAR(whole[i], split[i], 1e-5);
    double powers[MAX_TONES];
    // The window at 300 for 1800 samples matches band 0 speed 1 in the table above. Band 0 has 19
    // tones.
    ASSERT_EQ(movra_modem_measure_tone_powers(whole.data() + 300, 1800, 12000, 0, powers), 19u);
    EXPECT_EQ(argmax(powers, 19), 5u);
    for (unsigned t = 0; t < 19; ++t) {
        // The window holds whole spacing periods, so the other tones are orthogonal.
        if (t != 5) {
            EXPECT_LT(powers[t], powers[5] * 1e-4);
        }
    }
}

TEST(TonePlan, ChirpSweepsBandZeroAndStaysBounded)
{
    std::vector<float> chirp(36000);
    // 36000 samples at 12000 Hz is the 3 s preamble length.
    synth_chirp(chirp.data(), chirp.size(), 12000, 0.0, nullptr);
    float peak = 0;
    for (float s : chirp)
        peak = std::fmax(peak, std::fabs(s));
    EXPECT_LE(peak, 0.95f + 1e-6f);
    // Start of the sweep near 800 Hz, end near 1160 Hz.
    double lo_start = goertzel_power(chirp.data(), 1200, 800.0, 12000);
    double hi_start = goertzel_power(chirp.data(), 1200, 1160.0, 12000);
    double lo_end = goertzel_power(chirp.data() + 34800, 1200, 800.0, 12000);
    double hi_end = goertzel_power(chirp.data() + 34800, 1200, 1160.0, 12000);
    EXPECT_GT(lo_start, 100 * hi_start);
    EXPECT_GT(hi_end, 100 * lo_end);
}

TEST(TonePlan, GainsFromLevels)
{
    const double levels[] = {-10.0, -20.0};
    double gains[2];
    movra_modem_tone_gains_from_levels(levels, 2, 4.0, gains);
    // Level -10 gives 10^0.5, that is 10^(-level/20), while -20 would give 10 and is held at the
    // 4.0 limit. Both are then scaled so their mean square is 1.
    double raw0 = std::pow(10.0, 0.5), raw1 = 4.0;
    double norm = std::sqrt(2.0 / (raw0 * raw0 + raw1 * raw1));
    EXPECT_NEAR(gains[0], raw0 * norm, 1e-12);
    EXPECT_NEAR(gains[1], raw1 * norm, 1e-12);
    EXPECT_NEAR((gains[0] * gains[0] + gains[1] * gains[1]) / 2, 1.0, 1e-12);
    // A count of zero returns 0.0. Null levels return 1.0 and set the gains to 1.
    EXPECT_EQ(movra_modem_tone_gains_from_levels(levels, 0, 4.0, gains), 0.0);
    EXPECT_EQ(movra_modem_tone_gains_from_levels(nullptr, 2, 4.0, gains), 1.0);
    EXPECT_EQ(gains[0], 1.0);
}
