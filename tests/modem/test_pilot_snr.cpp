// Pilot-pair SNR: one pair, and the worst of the first pairs under a timing hypothesis.
#include "air/tone_plan.h"
#include "demod/pilot_snr.h"
#include "support_signal.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace movra_modem_internal;

namespace {

const size_t LP = 1200; // 100 ms payload symbol at 12000 Hz
const unsigned BAND = 1;

} // namespace

TEST(PilotSnr, OnePairCleanNoisyAndSwapped)
{
    test_signal pair;
    pair.tone(marker_tone_high(BAND), BAND, LP);
    pair.tone(marker_tone_low(BAND), BAND, LP);
    const float *s = pair.samples.data();
    EXPECT_EQ(estimate_snr(s, 2 * LP, 12000, BAND, 0.0, 1.0, 0, LP), 60.0);

    test_signal swapped;
    swapped.tone(marker_tone_low(BAND), BAND, LP);
    swapped.tone(marker_tone_high(BAND), BAND, LP);
    EXPECT_EQ(estimate_snr(swapped.samples.data(), 2 * LP, 12000, BAND, 0.0, 1.0, 0, LP), -30.0);

    test_signal noisy = pair;
    add_noise_for_snr(noisy.samples, mean_square(noisy.samples, 0, 2 * LP), 0.0, 5);
    double snr = estimate_snr(noisy.samples.data(), 2 * LP, 12000, BAND, 0.0, 1.0, 0, LP);
    EXPECT_GT(snr, 5.0);
    EXPECT_LT(snr, 40.0);
}

TEST(PilotSnr, OnePairRejectsWhatItCannotMeasure)
{
    std::vector<float> buf(4 * LP, 0.5f);
    const float *s = buf.data();
    EXPECT_EQ(estimate_snr(s, 2 * LP - 1, 12000, BAND, 0.0, 1.0, 0, LP), PILOT_SNR_NONE);
    EXPECT_EQ(estimate_snr(s, 4 * LP, 12000, BAND, 0.0, 1.0, 2 * LP + 1, LP), PILOT_SNR_NONE);
    EXPECT_EQ(estimate_snr(s, 4 * LP, 12000, BAND, 0.0, 1.0, 5 * LP, LP), PILOT_SNR_NONE);
    EXPECT_EQ(estimate_snr(s, 4 * LP, 12000, 5, 0.0, 1.0, 0, LP), PILOT_SNR_NONE);
    EXPECT_EQ(estimate_snr(s, 4 * LP, 12000, BAND, 0.0, 1.0, 0, 0), PILOT_SNR_NONE);
    EXPECT_EQ(estimate_snr(nullptr, 4 * LP, 12000, BAND, 0.0, 1.0, 0, LP), PILOT_SNR_NONE);
}

TEST(PilotSnr, WindowNeedsTwoPairsAndTakesTheWorst)
{
    test_signal sig;
    sig.silence(1000);
    sig.payload(BAND, LP, 4, 2);
    // Spoil the third pair's low pilot with a loud data tone.
    test_signal spoil;
    spoil.tone(3, BAND, LP, 0.0, 1.0, 0.3);
    size_t third_low = 1000 + (16 + 2 * 18 + 1) * LP;
    for (size_t i = 0; i < LP; ++i)
        sig.samples[third_low + i] += spoil.samples[i];

    const float *s = sig.samples.data();
    const size_t fill = sig.samples.size();
    double all = estimate_snr_window(s, fill, 12000, BAND, 0.0, 1.0, 1000.0, LP, 0.0);
    // The spoiled pilot against the mean of the 18 other tones, one of them at 0.3.
    EXPECT_NEAR(all, 10.0 * std::log10(0.95 * 0.95 * 18.0 / (0.3 * 0.3)), 0.5);
    // Only the first two pairs in the buffer: both clean.
    size_t two_pairs = 1000 + (34 + 2) * LP;
    EXPECT_EQ(estimate_snr_window(s, two_pairs, 12000, BAND, 0.0, 1.0, 1000.0, LP, 0.0), 60.0);
    EXPECT_EQ(estimate_snr_window(s, two_pairs - 1, 12000, BAND, 0.0, 1.0, 1000.0, LP, 0.0),
              PILOT_SNR_NONE);
    // The correction shifts the hypothesis; a start before the buffer measures nothing.
    EXPECT_EQ(estimate_snr_window(s, fill, 12000, BAND, 0.0, 1.0, 0.0, LP, 1000.0), all);
    EXPECT_EQ(estimate_snr_window(s, fill, 12000, BAND, 0.0, 1.0, 1000.0, LP, -1000.0 - 17.0 * LP),
              PILOT_SNR_NONE);
    EXPECT_EQ(estimate_snr_window(s, fill, 12000, BAND, 0.0, 1.0, 1000.0, 0.2, 0.0), PILOT_SNR_NONE);
}
