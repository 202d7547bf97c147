// Sync pattern search: correlation and quality, the direct search and its refinement of
// position, offset and clock scale.
#include "air/tone_plan.h"
#include "demod/sync_refine.h"
#include "demod/sync_search.h"
#include "support_signal.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

using namespace movra_modem_internal;

namespace {

const size_t L = 2400; // 200 ms header symbol at 12000 Hz

// Silence, the sync pattern at `start`, three symbols of header-like data, silence.
test_signal framed_sync(size_t start, size_t len, double offset_hz = 0.0, double freq_scale = 1.0)
{
    test_signal sig;
    sig.silence(start);
    sig.sync(len, offset_hz, freq_scale);
    // Three tones, 3, 11 and 7, follow the pattern, each lasting len samples at the pattern's
    // offset and scale.
    for (unsigned t : {3u, 11u, 7u})
        sig.tone(t, 0, len, offset_hz, freq_scale);
    // Two symbols of silence at the end leave quiet room after the header-like data.
    sig.silence(2 * L);
    return sig;
}

} // namespace

TEST(SyncSearch, CorrelationPeaksAtStartAndNeedsAllSixteenSymbols)
{
    test_signal sig = framed_sync(3000, L);
    const float *s = sig.samples.data();
    size_t fill = sig.samples.size();
    // Reference value at the true start, sample 3000.
    double at = sync_correlation(s, fill, 12000, 3000, L, 0.0, 1.0);
    // Half a symbol late lowers the correlation.
    EXPECT_GT(at, sync_correlation(s, fill, 12000, 3000 + L / 2, L, 0.0, 1.0));
    // A 15 Hz offset lowers it too.
    EXPECT_GT(at, sync_correlation(s, fill, 12000, 3000, L, 15.0, 1.0));
    EXPECT_GT(at, sync_correlation(s, fill, 12000, 3000 + L, L, 0.0, 1.0)); // pattern inverted
    // A fill that ends exactly at the sixteenth symbol gives the same value, so nothing past the
    // pattern is read.
    EXPECT_EQ(sync_correlation(s, 3000 + 16 * L, 12000, 3000, L, 0.0, 1.0), at);
    // One sample short of sixteen symbols gives -1.
    EXPECT_EQ(sync_correlation(s, 3000 + 16 * L - 1, 12000, 3000, L, 0.0, 1.0), -1.0);
    // A start beyond the fill gives -1.
    EXPECT_EQ(sync_correlation(s, fill, 12000, fill + 5, L, 0.0, 1.0), -1.0);
    // A symbol length of zero gives -1.
    EXPECT_EQ(sync_correlation(s, fill, 12000, 3000, 0, 0.0, 1.0), -1.0);
}

TEST(SyncSearch, QualityOfSilencePatternAndNoise)
{
    std::vector<float> silence(20 * L, 0.0f);
    // Silence has no power to measure, so quality is -1 rather than a number.
    EXPECT_EQ(sync_quality(silence.data(), silence.size(), 12000, 0, L, 0.0, 1.0), -1.0);

    test_signal sig = framed_sync(0, L);
    const size_t fill = sig.samples.size();
    // A clean pattern scores above 40.
    EXPECT_GT(sync_quality(sig.samples.data(), fill, 12000, 0, L, 0.0, 1.0), 40.0);
    // Quality, like correlation, needs all sixteen symbols in the buffer.
    EXPECT_EQ(sync_quality(sig.samples.data(), 16 * L - 1, 12000, 0, L, 0.0, 1.0), -1.0);

    // Noise is scaled to the pattern's own mean power, so 0 dB SNR means noise as strong as the
    // pattern.
    double power = mean_square(sig.samples, 0, 16 * L);
    add_noise_for_snr(sig.samples, power, 0.0, 21);
    // Even at that SNR the pattern rates good.
    EXPECT_GE(sync_quality(sig.samples.data(), fill, 12000, 0, L, 0.0, 1.0), SYNC_QUALITY_GOOD_DB);

    std::vector<float> noise(20 * L, 0.0f);
    add_noise_for_snr(noise, power, 0.0, 22);
    // Pure noise at the same power rates below good, so the threshold separates the pattern from
    // noise.
    EXPECT_LT(sync_quality(noise.data(), noise.size(), 12000, 0, L, 0.0, 1.0), SYNC_QUALITY_GOOD_DB);
}

TEST(SyncSearch, DirectSearchThenRefinementFindsStartAndOffset)
{
    test_signal sig = framed_sync(5000, L, 23.0);
    const float *s = sig.samples.data();
    size_t fill = sig.samples.size();
    double score = -1.0, offset = 0.0;
    size_t pos = 0;
    // Resume 0 searches the whole buffer, and the -1 starting score lets the search's best replace
    // it.
    coarse_sync_search(s, fill, 12000, L, 0, &score, &pos, &offset);
    // The pattern begins at 5000, two symbols plus 200 samples, and the direct search lands on
    // 4800, the whole-symbol point before it.
    EXPECT_EQ(pos, 4800u); // whole-symbol grid
    // A 5 Hz tolerance, since the direct search only reaches the offset coarsely.
    EXPECT_NEAR(offset, 23.0, 5.0);
    EXPECT_GT(score, 0.0);

    // Continuing with a better earlier result keeps it.
    double kept_score = score * 10.0, kept_offset = -40.0;
    size_t kept_pos = 77;
    // A score ten times the found best is passed in. Nothing beats it, so position and offset come
    // back untouched.
    coarse_sync_search(s, fill, 12000, L, 0, &kept_score, &kept_pos, &kept_offset);
    EXPECT_EQ(kept_pos, 77u);
    EXPECT_EQ(kept_offset, -40.0);

    double scale = 0.0;
    // Refinement starts from the coarse hit and may change position, offset, score and scale.
    refine_sync(s, fill, 12000, L, &pos, &offset, &score, &scale);
    // This signal has no clock error, so the scale stays exactly 1.
    EXPECT_EQ(scale, 1.0);
    EXPECT_LE(std::labs((long)pos - 5000), 4); // narrowed below the 1/16-symbol grid
    EXPECT_NEAR(offset, 23.0, 1.0);
    // The refined start and offset measure a quality of at least 10.
    EXPECT_GE(sync_quality(s, fill, 12000, pos, L, offset, 1.0), 10.0);
}

TEST(SyncSearch, RefinementFindsClockScale)
{
    for (double s : {0.965, 1.035}) {
        SCOPED_TRACE(s);
        // Pattern lengths are 2316 and 2484 samples for 0.965 and 1.035, with tones scaled by 1/s.
        size_t len = (size_t)std::lround(L * s);
        test_signal sig = framed_sync(4000, len, -12.0, 1.0 / s);
        // The refinement starts an eighth of a symbol (300 samples) late and 2 Hz off.
        size_t pos = 4000 + L / 8;
        double offset = -10.0, score = 0.0, scale = 0.0;
        refine_sync(sig.samples.data(), sig.samples.size(), 12000, L, &pos, &offset, &score, &scale);
        // Compared exactly: the refinement's scale must come out as the very double s.
        EXPECT_EQ(scale, s);
        EXPECT_LE(std::labs((long)pos - 4000), 2);
        EXPECT_NEAR(offset, -12.0, 1.0);
    }
}

TEST(SyncSearch, RefinementKeepsInputsWhenNothingBeatsScore)
{
    test_signal sig = framed_sync(5000, L, 10.0);
    size_t pos = 4800;
    // A score of 1e30 cannot be beaten, so every input must come back as it was.
    double offset = 3.0, score = 1e30, scale = 0.0;
    refine_sync(sig.samples.data(), sig.samples.size(), 12000, L, &pos, &offset, &score, &scale);
    EXPECT_EQ(pos, 4800u);
    EXPECT_EQ(offset, 3.0);
    EXPECT_EQ(score, 1e30);
    // The scale is still written, as 1.0, when nothing else changes.
    EXPECT_EQ(scale, 1.0);
    // Near the buffer's start the timing search does not go below sample 0.
    test_signal early = framed_sync(100, L);
    size_t p = 0;
    double off = 0.0, sc = 0.0;
    // scale may be null. Starting from 0 with a score of 0, the search finds the pattern at 100
    // without looking before sample 0.
    refine_sync(early.samples.data(), early.samples.size(), 12000, L, &p, &off, &sc, nullptr);
    EXPECT_LE(std::labs((long)p - 100), 2);
    EXPECT_GT(sc, 0.0);
}

TEST(SyncSearch, RefinementNarrowsACoarseHitThatNoScaleBeats)
{
    // The coarse hit at 4800 sits at an offset of the 5 Hz grid and 50 samples early: the
    // timing grid around it can only tie it, yet the start still comes out to the sample.
    test_signal sig = framed_sync(4850, L, 0.0);
    const float *s = sig.samples.data();
    size_t fill = sig.samples.size();
    double score = -1.0, offset = 7.0, scale = 0.0;
    size_t pos = 0;
    // The offset 7 passed in is replaced, because the search's score beats -1.
    coarse_sync_search(s, fill, 12000, L, 0, &score, &pos, &offset);
    ASSERT_EQ(pos, 4800u);
    // These ASSERTs pin the setup the rest of the test relies on.
    ASSERT_EQ(offset, 0.0);
    double coarse_score = score;
    refine_sync(s, fill, 12000, L, &pos, &offset, &score, &scale);
    EXPECT_EQ(scale, 1.0);
    EXPECT_EQ(offset, 0.0);
    EXPECT_LE(std::labs((long)pos - 4850), 2);
    // The refined score is strictly higher than the coarse one.
    EXPECT_GT(score, coarse_score);
    // The refined score is exactly the plain correlation at the refined start with offset 0 and
    // scale 1.
    EXPECT_EQ(score, sync_correlation(s, fill, 12000, pos, L, 0.0, 1.0));
}

TEST(SyncSearch, StepToPatternMovesByWholeSyncPeriodsOntoThePattern)
{
    const size_t at = 10 * L;
    test_signal sig = framed_sync(at, L);
    const float *s = sig.samples.data();
    size_t fill = sig.samples.size();
    // Correlation at the true start, ten symbols in.
    double on = sync_correlation(s, fill, 12000, at, L, 0.0, 1.0);

    // Four or two symbols early, or two late: the alternating pattern still correlates there.
    for (size_t from : {at - 4 * L, at - 2 * L, at + 2 * L}) {
        size_t pos = from;
        // The returned value equals the on-pattern correlation, so the step lands exactly on the
        // pattern.
        EXPECT_EQ(step_to_sync_pattern(s, fill, 12000, L, 0.0, 1.0, &pos), on) << from;
        EXPECT_EQ(pos, at) << from;
    }
    // On the pattern, and a start whose pattern does not fit: unchanged.
    size_t pos = at;
    EXPECT_EQ(step_to_sync_pattern(s, fill, 12000, L, 0.0, 1.0, &pos), on);
    EXPECT_EQ(pos, at);
    // A start at fill leaves no room for the pattern.
    pos = fill;
    EXPECT_EQ(step_to_sync_pattern(s, fill, 12000, L, 0.0, 1.0, &pos), -1.0);
    EXPECT_EQ(pos, fill);
}

TEST(SyncSearch, RefinementRunInSlicesGivesTheWholeResult)
{
    // A stretched pattern (a scale other than 1 wins), and a coarse hit no scale beats.
    size_t len = (size_t)std::lround(L * 1.035);
    test_signal stretched = framed_sync(4000, len, -12.0, 1.0 / 1.035);
    test_signal plain = framed_sync(4850, L, 0.0);
    struct start {
        const test_signal &sig;
        size_t pos;
        double offset, score;
    };
    // Each case gives a starting point and score, and the plain refinement computes the wanted
    // result for it.
    const start cases[] = {{stretched, 4000 + L / 8, -10.0, 0.0}, {plain, 4800, 0.0, 1e30}};
    for (const start &c : cases) {
        SCOPED_TRACE(c.pos);
        const float *s = c.sig.samples.data();
        size_t fill = c.sig.samples.size();
        size_t want_pos = c.pos;
        double want_offset = c.offset, want_score = c.score, want_scale = 0.0;
        refine_sync(s, fill, 12000, L, &want_pos, &want_offset, &want_score, &want_scale);
        // Slices of one unit, of seven patterns' worth of samples, and unbounded.
        for (int64_t slice : {(int64_t)1, (int64_t)(16 * L * 7), (int64_t)INT64_MAX}) {
            // A new progress record for each slice size, so the runs share no state.
            sync_refine_progress_t progress;
            size_t pos = c.pos;
            double offset = c.offset, score = c.score, scale = 0.0;
            int calls = 0, done = 0;
            // The cap of 10000 calls turns a refinement that never finishes into a failed ASSERT
            // instead of a hang.
            while (!done && calls < 10000) {
                // work is refilled to the slice before each call.
                int64_t work = slice;
                done = refine_sync_resume(s, fill, 12000, L, &work, &progress, &pos, &offset,
                                          &score, &scale);
                ++calls;
            }
            ASSERT_TRUE(done);
            EXPECT_EQ(pos, want_pos);
            EXPECT_EQ(offset, want_offset);
            EXPECT_EQ(score, want_score);
            EXPECT_EQ(scale, want_scale);
            if (slice == 1) {
                EXPECT_GT(calls, 100); // one correlation per slice
            }
        }
    }
}
