// The chirp detector's single-precision screen: its transform stays within the error bound
// it claims, and the screened detector gives exactly the exact detector's result whenever
// that result could make a candidate, over noise, chirps near the threshold and several
// rates.
#include "demod/chirp_detect.h"
#include "dsp/fft.h"
#include "dsp/fft_single.h"
#include "support_signal.h"
#include "air/tone_plan.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

using namespace movra_modem_internal;

namespace {

const double CANDIDATE_DB = 12.0;

TEST(FftSingle, StaysWithinItsErrorBoundOfTheDoubleTransform)
{
    std::mt19937 engine(5);
    std::normal_distribution<double> gauss;
    for (size_t n : {2u, 4u, 8u, 32u, 128u, 2048u, 4096u, 8192u, 65536u}) {
        SCOPED_TRACE(n);
        std::vector<double> re(n), im(n);
        std::vector<float> fre(n), fim(n);
        double energy = 0.0;
        for (size_t i = 0; i < n; ++i) {
            fre[i] = (float)gauss(engine);
            fim[i] = (float)gauss(engine);
            re[i] = fre[i];
            im[i] = fim[i];
            energy += re[i] * re[i] + im[i] * im[i];
        }
        ASSERT_EQ(fft_radix2(re.data(), im.data(), n), n);
        fft_single_plan_t plan = {};
        ASSERT_EQ(fft_single_prepare(&plan, n), 0);
        fft_single_forward(fre.data(), fim.data(), &plan);
        double error = 0.0;
        for (size_t k = 0; k < n; ++k) {
            size_t at = fft_single_bit_reverse(k, n);
            double dr = fre[at] - re[k], di = fim[at] - im[k];
            error += dr * dr + di * di;
        }
        double stages = std::log2((double)n);
        double bound = FFT_SINGLE_ERROR_PER_STAGE * stages * std::sqrt((double)n * energy);
        EXPECT_LE(std::sqrt(error), bound);
        // The bound is generous but not absurd: the screen's margin depends on it.
        EXPECT_GT(std::sqrt(error), bound / 1000.0);
        fft_single_free(&plan);
    }
}

TEST(FftSingle, RefusesOtherSizes)
{
    fft_single_plan_t plan = {};
    EXPECT_NE(fft_single_prepare(&plan, 0), 0);
    EXPECT_NE(fft_single_prepare(&plan, 1), 0);
    EXPECT_NE(fft_single_prepare(&plan, 96), 0);
    EXPECT_EQ(plan.size, 0u);
    fft_single_free(&plan);
}

struct screen_case {
    uint32_t rate;
    double snr_db;      // of the chirp against the noise, in 2500 Hz; below -90: no chirp
    double offset_hz;
    double stretch;     // chirp length factor (transmitter clock)
    bool band_limited;  // noise only below 2700 Hz, as from a receiver's audio filter
};

std::vector<float> stretch_of(const screen_case &c, uint32_t seed)
{
    size_t n = (size_t)preamble_samples(c.rate);
    test_signal sig;
    sig.rate = c.rate;
    size_t lead = (size_t)(seed % 7) * c.rate / 10;
    sig.silence(lead);
    sig.chirp((size_t)std::lround((double)n * c.stretch), c.offset_hz);
    sig.silence(n);
    double power = 0.5 * 0.95 * 0.95;
    if (c.snr_db < -90.0) {
        for (float &v : sig.samples)
            v = 0.0f;
    }
    add_noise_for_snr(sig.samples, power, c.snr_db < -90.0 ? -10.0 : c.snr_db, seed);
    if (c.band_limited) {
        // A two-pole low-pass near 2700 Hz leaves the detector's upper noise band nearly
        // empty, which tests the noise side of the bound.
        double a = std::exp(-2.0 * 3.14159265358979 * 2700.0 / c.rate), y1 = 0.0, y2 = 0.0;
        for (float &v : sig.samples) {
            y1 = (1.0 - a) * v + a * y1;
            y2 = (1.0 - a) * y1 + a * y2;
            v = (float)y2;
        }
    }
    return sig.samples;
}

TEST(ChirpScreen, ScreenedDetectorAgreesWithTheExactOneWhereACandidateCouldArise)
{
    const screen_case cases[] = {
        {12000, -99.0, 0.0, 1.0, false}, {12000, -99.0, 0.0, 1.0, true},
        {12000, -24.0, 7.0, 1.0, false}, {12000, -22.0, -31.0, 1.0, false},
        {12000, -20.0, 12.0, 1.035, false}, {12000, -18.0, 0.0, 0.965, true},
        {12000, -10.0, 44.0, 1.0, false}, {8000, -21.0, -5.0, 1.0, false},
        {11025, -23.0, 3.0, 1.0, true}, {48000, -21.0, 20.0, 1.0, false},
    };
    chirp_scratch_t scratch = {};
    int candidates = 0, screened = 0;
    for (const screen_case &c : cases) {
        for (uint32_t seed = 1; seed <= 4; ++seed) {
            SCOPED_TRACE(::testing::Message() << c.rate << " Hz, " << c.snr_db << " dB, seed "
                                              << seed);
            std::vector<float> audio = stretch_of(c, seed);
            size_t n = (size_t)preamble_samples(c.rate);
            for (size_t start = 0; start + n <= audio.size(); start += n / 3) {
                double off_exact = 0, scale_exact = 0, off = 0, scale = 0;
                double exact = detect_chirp(audio.data(), audio.size(), c.rate, start,
                                            &off_exact, &scale_exact, nullptr);
                double fast = detect_chirp_at_least(audio.data(), audio.size(), c.rate, start,
                                                    CANDIDATE_DB, &off, &scale, &scratch);
                if (exact >= CANDIDATE_DB) {
                    ++candidates;
                    EXPECT_EQ(fast, exact);
                    EXPECT_EQ(off, off_exact);
                    EXPECT_EQ(scale, scale_exact);
                } else {
                    EXPECT_LT(fast, CANDIDATE_DB);
                    EXPECT_GE(fast, exact); // a bound, or the exact score itself
                    if (fast != exact)
                        ++screened;
                }
            }
        }
    }
    // The table reaches both sides of the threshold, and the screen does skip work.
    EXPECT_GT(candidates, 10);
    EXPECT_GT(screened, 50);
    chirp_scratch_free(&scratch);
}

TEST(ChirpScreen, ShortBufferAndSilenceBehaveAsTheExactDetector)
{
    const size_t n = 36000;
    std::vector<float> silence(n + 10, 0.0f);
    double offset = 5.0, scale = 7.0;
    EXPECT_EQ(detect_chirp_at_least(silence.data(), n - 1, 12000, 0, CANDIDATE_DB, &offset,
                                    &scale, nullptr),
              -1.0);
    EXPECT_EQ(offset, 5.0);
    EXPECT_EQ(scale, 7.0);
    EXPECT_LT(detect_chirp_at_least(silence.data(), n, 12000, 0, CANDIDATE_DB, &offset, &scale,
                                    nullptr),
              CANDIDATE_DB);
    EXPECT_EQ(offset, 0.0);
    EXPECT_EQ(scale, 1.0);
}

} // namespace
