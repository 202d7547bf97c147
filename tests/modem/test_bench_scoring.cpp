// The benchmark's scoring: which receiver events count as success or false decodes, the
// per-point summary, and the threshold bisection.
#include "scoring.h"
#include "threshold_search.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

// Builds a receiver event of the given kind with fixed readings: a 12.5 Hz offset, a -17 dB SNR
// and mode bytes {1, 6, 1, 1}, which score_trial accepts as kMode.
bench::EventRecord event(int kind, std::vector<uint8_t> frame = {})
{
    bench::EventRecord e;
    e.kind = kind;
    const uint8_t mode[4] = {1, 6, 1, 1};
    std::copy(mode, mode + 4, e.mode);
    e.frame = std::move(frame);
    e.freq_offset_hz = 12.5;
    e.snr_db = -17.0;
    e.symbol_error_ratio = 0.3;
    return e;
}

const bench::Mode kMode{1, 1, 6};

TEST(BenchScoring, OnlyTheExactFrameCountsAsSuccess)
{
    std::vector<uint8_t> sent = {1, 2, 3};
    bench::EventRecord given_up = event(2);
    given_up.abandoned = true;
    // Kind 0 is the header. Of the two kind 1 frames, only the one equal to sent is a success, and
    // the {1, 2, 4} one is a false decode. Both kind 2 events count as failures, and the abandoned
    // one is also counted under abandoned. Kinds 3 and 4 add one each to no_header and preambles.
    std::vector<bench::EventRecord> events = {event(3), event(0), event(1, {1, 2, 4}),
                                              event(2), given_up, event(1, sent), event(4)};
    bench::TrialScore score = bench::score_trial(events, sent, kMode, 10.0);
    EXPECT_TRUE(score.success);
    EXPECT_TRUE(score.header_found);
    EXPECT_EQ(score.false_decodes, 1u);
    EXPECT_EQ(score.failures, 2u);
    EXPECT_EQ(score.abandoned, 1u);
    EXPECT_EQ(score.no_header, 1u);
    EXPECT_EQ(score.preambles, 1u);
    // The offset error is the event's 12.5 Hz minus the 10.0 Hz passed in.
    EXPECT_DOUBLE_EQ(score.offset_error_hz, 2.5);
    EXPECT_DOUBLE_EQ(score.snr_reading_db, -17.0);
}

TEST(BenchScoring, AHeaderOfAnotherModeIsNotFound)
{
    bench::EventRecord header = event(0);
    // With one mode byte changed, the header belongs to another mode and is ignored, so no offset
    // error is measured and it stays NaN.
    header.mode[1] = 4;
    bench::TrialScore score = bench::score_trial({header}, {1}, kMode, 0.0);
    EXPECT_FALSE(score.header_found);
    EXPECT_FALSE(score.success);
    EXPECT_TRUE(std::isnan(score.offset_error_hz));
}

TEST(BenchScoring, SummaryAveragesOverSuccessesAndTimesOverAudio)
{
    std::vector<uint8_t> sent = {9};
    // The first trial finds a header and succeeds; the second only fails.
    std::vector<bench::TrialScore> scores = {
        bench::score_trial({event(0), event(1, sent)}, sent, kMode, 10.0),
        bench::score_trial({event(2)}, sent, kMode, 10.0)};
    bench::CallTiming a, b;
    a.audio_s = 100.0;
    a.add_call(1.0, false);
    a.add_call(2.0, true);
    b.audio_s = 100.0;
    b.add_call(0.5, false);
    // The offset error is averaged over successful trials only, giving 2.5 from the one success.
    // Call times add up to 1 + 2 + 0.5 = 3.5 s. That total is divided by the 200 s of audio for
    // the real-time factor and by the 2 trials for CPU per frame. The calls added with false
    // supply the worst search call, max(1.0, 0.5).
    bench::PointSummary summary = bench::summarize(scores, {a, b});
    EXPECT_EQ(summary.trials, 2u);
    EXPECT_EQ(summary.successes, 1u);
    EXPECT_DOUBLE_EQ(summary.success_rate(), 0.5);
    EXPECT_DOUBLE_EQ(summary.header_rate(), 0.5);
    EXPECT_EQ(summary.failures, 1u);
    EXPECT_DOUBLE_EQ(summary.mean_abs_offset_error_hz, 2.5);
    EXPECT_DOUBLE_EQ(summary.real_time_factor, 3.5 / 200.0);
    EXPECT_DOUBLE_EQ(summary.worst_call_s, 2.0);
    EXPECT_DOUBLE_EQ(summary.worst_search_call_s, 1.0);
    EXPECT_DOUBLE_EQ(summary.cpu_per_frame_s, 1.75);
}

TEST(BenchThreshold, BisectsToTheInterpolatedCrossing)
{
    // Success rises linearly from 0 at -20 dB to 1 at -10 dB.
    std::vector<double> asked;
    auto rate = [&](double snr) {
        asked.push_back(snr);
        return std::min(1.0, std::max(0.0, (snr + 20.0) / 10.0));
    };
    // For target 0.5 the crossing is -15 dB; for 0.9 it is -11 dB. Both lie on the linear ramp,
    // reached by interpolation.
    bench::Threshold half = bench::find_threshold(rate, -30.0, 10.0, 0.25, 0.5);
    EXPECT_EQ(half.status, bench::Threshold::Found);
    EXPECT_NEAR(half.snr_db, -15.0, 1e-9);
    bench::Threshold most = bench::find_threshold(rate, -30.0, 10.0, 0.25, 0.9);
    EXPECT_NEAR(most.snr_db, -11.0, 1e-9);
    // The grid from -30 to 10 dB in 0.25 dB steps has 161 points, and the two searches together
    // ask for fewer than 24 of them.
    EXPECT_LT(asked.size(), 24u); // a bisection, not a sweep of the 161 grid points
    // Every SNR asked for lies on that grid, a whole number of steps above -30.
    for (double snr : asked) {
        double steps = (snr + 30.0) / 0.25;
        EXPECT_NEAR(steps, std::round(steps), 1e-9);
    }
}

TEST(BenchThreshold, ReportsTargetsOutsideTheRange)
{
    auto always = [](double) { return 1.0; };
    auto never = [](double) { return 0.0; };
    // A rate already met at the low end reports BelowRange; a rate never met reports AboveRange.
    EXPECT_EQ(bench::find_threshold(always, -30, 10, 0.5, 0.5).status,
              bench::Threshold::BelowRange);
    EXPECT_EQ(bench::find_threshold(never, -30, 10, 0.5, 0.5).status,
              bench::Threshold::AboveRange);
}

} // namespace
