// The benchmark's channel simulator: noise scaled to an SNR in 2500 Hz, the clock-error
// resampler and the Hilbert frequency shift, checked against analytic signals.
#include "channel.h"
#include "frequency_shift.h"
#include "noise.h"
#include "resampler.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

const double kTwoPi = 6.283185307179586;
const uint32_t kRate = 12000;

std::vector<float> sine(double frequency, size_t count, double amplitude = 0.9)
{
    std::vector<float> out(count);
    // n starts at 0, so every sine starts at zero phase. This matches the phase term in the
    // expected formulas below.
    for (size_t n = 0; n < count; ++n)
        out[n] = (float)(amplitude * std::sin(kTwoPi * frequency * (double)n / kRate));
    return out;
}

// Largest difference from `expected(n)` away from the filter edges.
template <typename F>
double max_interior_error(const std::vector<float> &got, size_t margin, F expected)
{
    double worst = 0.0;
    // Samples within `margin` of either end are skipped, where filter transients do not yet match
    // the analytic signal.
    for (size_t n = margin; n + margin < got.size(); ++n)
        worst = std::max(worst, std::fabs(got[n] - expected(n)));
    return worst;
}

TEST(BenchNoise, SigmaFollowsTheSnrDefinitionIn2500Hz)
{
    // At 12000 Hz the noise spreads over 6000 Hz, 2.4 times 2500 Hz.
    EXPECT_NEAR(bench::noise_sigma_for_snr(0.5, 0.0, 12000), std::sqrt(1.2), 1e-12);
    EXPECT_NEAR(bench::noise_sigma_for_snr(0.5, -10.0, 12000), std::sqrt(12.0), 1e-12);
    EXPECT_NEAR(bench::noise_sigma_for_snr(0.5, 0.0, 48000), std::sqrt(4.8), 1e-12);
}

TEST(BenchNoise, GaussianNoiseHasUnitVarianceAndRepeatsPerSeed)
{
    bench::GaussianNoise a(7), b(7), c(8);
    double sum = 0.0, square = 0.0;
    bool differs = false;
    const int count = 200000;
    for (int i = 0; i < count; ++i) {
        double x = a.next();
        // The same seed must give an identical sequence. A different seed must differ at least
        // once over the run.
        EXPECT_EQ(x, b.next());
        differs = differs || x != c.next();
        sum += x;
        square += x * x;
    }
    EXPECT_TRUE(differs);
    // With 200000 draws, mean and variance are held to within 0.01.
    EXPECT_NEAR(sum / count, 0.0, 0.01);
    EXPECT_NEAR(square / count, 1.0, 0.01);
}

TEST(BenchChannel, NoiseOverTheFrameMatchesTheRequestedSnr)
{
    std::vector<float> frame = sine(1000.0, 4 * kRate);
    bench::ChannelParams params;
    params.snr_db = -15.0;
    params.seed = 3;
    bench::ChannelSignal noisy = bench::make_channel_signal(frame, params);
    params.noise = false;
    // With noise off, the same seed gives the same lead-in and length, so the sample-by-sample
    // difference is the noise alone.
    bench::ChannelSignal clean = bench::make_channel_signal(frame, params);

    ASSERT_EQ(noisy.samples.size(), clean.samples.size());
    EXPECT_EQ(noisy.frame_start, clean.frame_start);
    double power = bench::mean_square(frame.data(), frame.size());
    EXPECT_NEAR(noisy.signal_power, power, 1e-12);
    // At -15 dB the power ratio is 10^1.5, about 31.6. For a 0.9-amplitude sine the power is
    // 0.405, so the expected variance is about 30.7.
    double expected = 2.4 * power * std::pow(10.0, 15.0 / 10.0);
    double sum = 0.0;
    for (size_t i = 0; i < noisy.samples.size(); ++i) {
        double d = (double)noisy.samples[i] - clean.samples[i];
        sum += d * d;
    }
    // The noise variance is averaged over the whole output, lead-in and tail included, and held
    // within 1 percent of the target.
    EXPECT_NEAR(sum / (double)noisy.samples.size() / expected, 1.0, 0.01);
}

TEST(BenchChannel, FrameSitsAfterARandomLeadInOfAFewSeconds)
{
    std::vector<float> frame = sine(1200.0, kRate);
    bench::ChannelParams params;
    params.noise = false;
    size_t previous_start = 0;
    bool starts_differ = false;
    for (uint64_t seed = 1; seed <= 5; ++seed) {
        params.seed = seed;
        bench::ChannelSignal signal = bench::make_channel_signal(frame, params);
        // The lead-in lies in [2 s, 6 s). The total length shows a 3 s tail after the frame.
        EXPECT_GE(signal.frame_start, 2 * kRate);
        EXPECT_LT(signal.frame_start, 6 * kRate);
        EXPECT_EQ(signal.frame_length, frame.size());
        EXPECT_EQ(signal.samples.size(), signal.frame_start + frame.size() + 3 * kRate);
        EXPECT_EQ(signal.samples[signal.frame_start + 100], frame[100]);
        // The sample just before the frame start is still silent lead-in, so the frame is not
        // shifted by even one sample.
        EXPECT_EQ(signal.samples[signal.frame_start - 1], 0.0f);
        // Across seeds 1 to 5, at least one start must differ from the one before it.
        starts_differ = starts_differ || (seed > 1 && signal.frame_start != previous_start);
        previous_start = signal.frame_start;
    }
    EXPECT_TRUE(starts_differ);
}

TEST(BenchResampler, ZeroPpmLeavesTheSignalAlone)
{
    std::vector<float> in = sine(900.0, 1000);
    // Zero ppm must return the input bit for bit.
    EXPECT_EQ(bench::resample_clock(in, 0.0), in);
}

TEST(BenchResampler, MatchesTheToneAtTheScaledClock)
{
    for (double ppm : {100.0, -100.0, 2000.0}) {
        SCOPED_TRACE(ppm);
        const double frequency = 2700.0; // near the top of the widest band
        std::vector<float> in = sine(frequency, 2 * kRate);
        std::vector<float> out = bench::resample_clock(in, ppm);
        // Output sample m reads the input at m * ratio, so positive ppm shortens the signal and
        // raises the tone. With 24000 samples at 2000 ppm, 23999 / 1.002 = 23951.1, so 23952
        // samples come out.
        double ratio = 1.0 + ppm * 1e-6;
        EXPECT_EQ(out.size(), (size_t)((double)(in.size() - 1) / ratio) + 1);
        // The expected value is the input sine taken at m * ratio, with 64 samples at each end
        // skipped.
        double error = max_interior_error(out, 64, [&](size_t m) {
            return 0.9 * std::sin(kTwoPi * frequency * (double)m * ratio / kRate);
        });
        EXPECT_LT(error, 1e-4);
    }
}

TEST(BenchHilbert, TapsAreAntisymmetricWithZeroEvenTaps)
{
    std::vector<double> taps = bench::hilbert_taps(8);
    // hilbert_taps(8) gives 2 * 8 + 1 = 17 taps, with the centre at index 8.
    ASSERT_EQ(taps.size(), 17u);
    for (size_t k = 0; k <= 8; ++k) {
        EXPECT_DOUBLE_EQ(taps[8 + k], -taps[8 - k]);
        // Every even distance from the centre, the centre included, must be exactly zero.
        if (k % 2 == 0) {
            EXPECT_EQ(taps[8 + k], 0.0);
        }
    }
    // The tap just after the centre is positive, which fixes the sign of the 90-degree shift.
    EXPECT_GT(taps[9], 0.0);
}

TEST(BenchFrequencyShift, RotatesAToneByOffsetAndDrift)
{
    struct Case {
        double tone_hz, offset_hz, drift_hz_per_s;
    };
    // The cases cover a positive offset, a negative offset, drift alone, and offset with negative
    // drift.
    for (const Case &c : {Case{1500.0, 37.5, 0.0}, Case{800.0, -44.0, 0.0},
                          Case{2780.0, 0.0, 2.0}, Case{1000.0, 10.0, -1.5}}) {
        SCOPED_TRACE(c.tone_hz + c.offset_hz);
        std::vector<float> in = sine(c.tone_hz, 2 * kRate);
        std::vector<float> out =
            bench::shift_frequency(in, kRate, c.offset_hz, c.drift_hz_per_s);
        ASSERT_EQ(out.size(), in.size());
        // sin(w n) shifted is sin(w n + phi(n)), phi the integral of the added frequency.
        double error = max_interior_error(out, 200, [&](size_t n) {
            double t = (double)n / kRate;
            // The added phase is the integral of offset + drift * t, that is offset * t + drift *
            // t^2 / 2.
            double phi = kTwoPi * (c.offset_hz * t + 0.5 * c.drift_hz_per_s * t * t);
            return 0.9 * std::sin(kTwoPi * c.tone_hz * t + phi);
        });
        // The Hilbert shift is approximate, so the interior error may reach 2e-3, with 200 samples
        // skipped at each end.
        EXPECT_LT(error, 2e-3);
    }
}

TEST(BenchFrequencyShift, NoOffsetNoDriftIsTheIdentity)
{
    std::vector<float> in = sine(1234.0, 500);
    // With zero offset and zero drift, the output must equal the input exactly.
    EXPECT_EQ(bench::shift_frequency(in, kRate, 0.0, 0.0), in);
}

} // namespace
