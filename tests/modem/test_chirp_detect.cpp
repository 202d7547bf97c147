// Chirp detector: offsets across the search range, noise, stretched sweeps, short buffers
// and the reuse of the caller's scratch arrays.
#include "air/tone_plan.h"
#include "demod/chirp_detect.h"
#include "support_signal.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace movra_modem_internal;

namespace {

// Inputs shorter than this many samples after the start position make detect_chirp return -1.
const size_t CHIRP = 36000; // 3000 ms at 12000 Hz

} // namespace

TEST(ChirpDetect, FindsOffsetsAcrossSearchRange)
{
    // A zeroed scratch lets the first call size the arrays. The same scratch serves every offset
    // and is freed once after the loop.
    chirp_scratch_t scratch = {};
    // The offsets span the ±44 Hz search range, including both ends, and each must come back
    // within 0.2 Hz.
    for (double off : {-44.0, -17.0, 0.0, 23.0, 44.0}) {
        SCOPED_TRACE(off);
        test_signal sig;
        sig.silence(1000);
        sig.chirp(CHIRP, off);
        sig.silence(500);
        // The outputs are preset to impossible values so a missing write is seen.
        double offset = 99.0, scale = 9.0;
        // Sample 1000 is the start position, where the chirp begins after the leading silence. A
        // scale of 1.0 means the sweep rate was not stretched.
        double score = detect_chirp(sig.samples.data(), sig.samples.size(), 12000, 1000, &offset,
                                    &scale, &scratch);
        EXPECT_GT(score, 30.0);
        EXPECT_NEAR(offset, off, 0.2);
        EXPECT_EQ(scale, 1.0);
    }
    chirp_scratch_free(&scratch);
}

TEST(ChirpDetect, ScoresChirpInNoiseAboveNoiseAlone)
{
    test_signal sig;
    sig.chirp(CHIRP, 12.0);
    std::vector<float> noise_only(CHIRP, 0.0f);
    double power = mean_square(sig.samples, 0, CHIRP);
    // Both signals get noise scaled to the chirp's power, with different seeds, so their noise
    // levels match.
    add_noise_for_snr(sig.samples, power, -5.0, 11);
    add_noise_for_snr(noise_only, power, -5.0, 12);
    double offset = 0.0, scale = 0.0;
    // A null scratch is accepted.
    double score = detect_chirp(sig.samples.data(), CHIRP, 12000, 0, &offset, &scale, nullptr);
    EXPECT_GE(score, 15.0);
    EXPECT_NEAR(offset, 12.0, 0.5);
    // Null offset and scale pointers are accepted when only the score is wanted.
    double noise_score = detect_chirp(noise_only.data(), CHIRP, 12000, 0, nullptr, nullptr, nullptr);
    // Noise alone must stay under 12, the candidate threshold passed to detect_chirp_at_least
    // below.
    EXPECT_LT(noise_score, 12.0);
}

TEST(ChirpDetect, StretchedChirpIsFoundAtSlowerRate)
{
    // A transmitter clock 3.5 % slow stretches the 3000 ms chirp: its sweep is slower.
    test_signal sig;
    // 36000 × 1.035 = 37260 samples, so the same sweep takes longer.
    sig.chirp((size_t)std::lround(CHIRP * 1.035), 0.0);
    double offset = 99.0, scale = 0.0;
    double score = detect_chirp(sig.samples.data(), sig.samples.size(), 12000, 0, &offset, &scale,
                                nullptr);
    EXPECT_GT(score, 20.0);
    // The scale is compared exactly: a chirp stretched by 1.035 is reported at scale 0.965.
    EXPECT_EQ(scale, 0.965);
    EXPECT_NEAR(offset, 0.0, 1.0);
}

TEST(ChirpDetect, ShortBufferLeavesOutputsAlone)
{
    std::vector<float> buf(CHIRP + 10, 0.1f);
    double offset = 5.0, scale = 7.0;
    // Each call here returns -1 and leaves offset and scale untouched. The cases are a buffer one
    // sample short, a start of 11 that leaves CHIRP - 1 samples, a start of (size_t)-1 that must
    // not wrap, and a rate of 2.
    EXPECT_EQ(detect_chirp(buf.data(), CHIRP - 1, 12000, 0, &offset, &scale, nullptr), -1.0);
    EXPECT_EQ(detect_chirp(buf.data(), CHIRP + 10, 12000, 11, &offset, &scale, nullptr), -1.0);
    EXPECT_EQ(detect_chirp(buf.data(), CHIRP + 10, 12000, (size_t)-1, &offset, &scale, nullptr),
              -1.0);
    EXPECT_EQ(detect_chirp(buf.data(), CHIRP + 10, 2, 0, &offset, &scale, nullptr), -1.0); // FFT below 16
    EXPECT_EQ(offset, 5.0);
    EXPECT_EQ(scale, 7.0);
}

TEST(ChirpDetect, SilenceScoresNothingAndDefaultsOutputs)
{
    std::vector<float> silence(CHIRP, 0.0f);
    double offset = 5.0, scale = 7.0;
    // A buffer of full length but silent also gives -1. Unlike a short buffer, it resets the
    // outputs to offset 0 and scale 1.
    EXPECT_EQ(detect_chirp(silence.data(), CHIRP, 12000, 0, &offset, &scale, nullptr), -1.0);
    EXPECT_EQ(offset, 0.0);
    EXPECT_EQ(scale, 1.0);
}

TEST(ChirpDetect, ScratchGrowsOnceAndIsReused)
{
    test_signal sig;
    sig.chirp(CHIRP, -8.0);
    chirp_scratch_t scratch = {};
    double with_scratch = detect_chirp(sig.samples.data(), CHIRP, 12000, 0, nullptr, nullptr,
                                       &scratch);
    // At 12000 Hz the transform arrays hold 65536 entries, and the signal copy holds exactly CHIRP
    // floats.
    EXPECT_EQ(scratch.re_capacity, 65536u);
    EXPECT_EQ(scratch.im_capacity, 65536u);
    EXPECT_EQ(scratch.signal_capacity, CHIRP);
    const double *re = scratch.re;
    const float *w = scratch.signal;
    double again = detect_chirp(sig.samples.data(), CHIRP, 12000, 0, nullptr, nullptr, &scratch);
    // The second call keeps the same pointers, so it did not reallocate. Its score matches the
    // first call and a call with no scratch.
    EXPECT_EQ(scratch.re, re);
    EXPECT_EQ(scratch.signal, w);
    EXPECT_EQ(again, with_scratch);
    EXPECT_EQ(detect_chirp(sig.samples.data(), CHIRP, 12000, 0, nullptr, nullptr, nullptr),
              with_scratch);
    // A lower rate needs smaller arrays: the larger ones are kept.
    std::vector<float> low(preamble_samples(8000), 0.2f);
    // A call at 8000 Hz needs less room. The existing arrays and their capacity stay as they are.
    detect_chirp(low.data(), low.size(), 8000, 0, nullptr, nullptr, &scratch);
    EXPECT_EQ(scratch.re, re);
    EXPECT_EQ(scratch.re_capacity, 65536u);
    chirp_scratch_free(&scratch);
    // chirp_scratch_free nulls the pointers and zeroes the capacities, leaving the struct ready
    // for reuse.
    EXPECT_EQ(scratch.re, nullptr);
    EXPECT_EQ(scratch.signal_capacity, 0u);
}

TEST(ChirpDetect, RunInStepsGivesTheOneShotResult)
{
    // A chirp in noise takes the exact detector, noise alone is screened out, a short buffer
    // ends at once; each in slices from a single step upwards, one scratch for all.
    test_signal chirp;
    chirp.chirp(CHIRP, -7.0);
    double power = mean_square(chirp.samples, 0, CHIRP);
    add_noise_for_snr(chirp.samples, power, -5.0, 21);
    std::vector<float> noise(CHIRP, 0.0f);
    add_noise_for_snr(noise, power, 0.0, 22);
    // fill is the length passed to the detector, which may be shorter than the vector.
    struct stretch {
        const std::vector<float> &samples;
        size_t fill;
        double want_low, want_high; /* the one-shot score lies in this range */
    };
    // The three cases cover the exact path (a chirp at -5 dB, scoring 12 to 100), the screened-out
    // path (noise scoring at most 12) and the too-short path (CHIRP - 1 samples, scoring -1).
    const stretch cases[] = {{chirp.samples, CHIRP, 12.0, 100.0},
                             {noise, CHIRP, -1.0, 12.0},
                             {noise, CHIRP - 1, -1.0, -1.0}};
    chirp_scratch_t scratch = {};
    for (const stretch &c : cases) {
        SCOPED_TRACE(c.fill);
        double want_offset = 99.0, want_scale = 9.0;
        // The one-shot call sets the reference result that every sliced run must reproduce.
        double want = detect_chirp_at_least(c.samples.data(), c.fill, 12000, 0, 12.0,
                                            &want_offset, &want_scale, &scratch);
        ASSERT_GE(want, c.want_low);
        ASSERT_LE(want, c.want_high);
        // Each slice is the work budget for one call. work is reset before every call because the
        // resume function takes it by pointer.
        for (int64_t slice : {(int64_t)1, (int64_t)2000000, (int64_t)INT64_MAX}) {
            chirp_run_progress_t progress;
            double score = -99.0, offset = 99.0, scale = 9.0;
            int calls = 0, done = 0;
            // The 1000-call cap stops a resume that never finishes from hanging the test; the
            // ASSERT_TRUE below then fails instead.
            while (!done && calls < 1000) {
                int64_t work = slice;
                done = detect_chirp_at_least_resume(c.samples.data(), c.fill, 12000, 0, 12.0,
                                                    &work, &progress, &scratch, &score, &offset,
                                                    &scale);
                ++calls;
            }
            ASSERT_TRUE(done);
            // Exact equality: a run split into steps must give the same score, offset and scale as
            // the one-shot call.
            EXPECT_EQ(score, want);
            EXPECT_EQ(offset, want_offset);
            EXPECT_EQ(scale, want_scale);
            if (slice == 1 && c.fill == CHIRP) {
                EXPECT_GT(calls, 3); // the window and the screen's scales at least
            }
        }
    }
    chirp_scratch_free(&scratch);
}
