// Symbol-timing tracker: pilot re-time (position, length, offset), search widening,
// weak-pilot rejection, limits and the early-late gate.
#include "air/tone_plan.h"
#include "demod/timing_tracker.h"
#include "support_signal.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

using namespace movra_modem_internal;

namespace {

// Band 1 has 16 data tones, so the data symbols below use tones 0..15.
const unsigned BAND = 1;
const double NOMINAL = 1200.0; // 100 ms at 12000 Hz

// `before` data symbols, a pilot pair, then `after` data symbols, each `len` samples.
test_signal pilot_stream(size_t before, size_t after, size_t len, double offset_hz = 0.0)
{
    test_signal sig;
    for (size_t i = 0; i < before; ++i)
        sig.tone((unsigned)(i * 5 + 3) % 16, BAND, len, offset_hz);
    // The pilot pair begins at sample before*len, which is 24000 for 20 symbols of 1200.
    sig.tone(marker_tone_high(BAND), BAND, len, offset_hz);
    sig.tone(marker_tone_low(BAND), BAND, len, offset_hz);
    for (size_t i = 0; i < after; ++i)
        sig.tone((unsigned)(i * 7 + 1) % 16, BAND, len, offset_hz);
    return sig;
}

// A tracker that has walked 16 symbols from `start` and now expects the pilot pair.
timing_tracker_t walked_tracker(double start, double offset_hz = 0.0)
{
    // Sixteen advances of the nominal 1200 samples put the prediction 19200 past start, so a start
    // of 4800 lands exactly on the pair at 24000.
    timing_tracker_t tr;
    tracker_init(&tr, start, NOMINAL, offset_hz, 1.0, BAND, 12000);
    for (int i = 0; i < 16; ++i)
        tracker_advance(&tr);
    return tr;
}

} // namespace

TEST(TimingTracker, InitAndAdvance)
{
    timing_tracker_t tr;
    tracker_init(&tr, 100.5, 1200.0, -3.0, 1.01, 4, 12000);
    EXPECT_EQ(tr.nominal_len, 1200.0);
    // Band 4 has 67 tones.
    EXPECT_EQ(tr.tone_count, 67u);
    EXPECT_EQ(tr.pilot_energy, -1.0);
    EXPECT_EQ(tr.last_retime_position, 100.5);
    tracker_advance(&tr);
    // advance adds symbol_len, which starts at the nominal 1200 and not at a scaled value, and
    // counts one symbol since the last re-time.
    EXPECT_EQ(tr.position, 1300.5);
    EXPECT_EQ(tr.symbols_since_retime, 1);
    tr.symbol_len = 2000.0;
    tracker_clamp_rate(&tr);
    // The rate clamp holds symbol_len within 4 % of nominal: 1200 * 1.04 = 1248 and 1200 * 0.96 =
    // 1152.
    EXPECT_DOUBLE_EQ(tr.symbol_len, 1248.0);
    tr.symbol_len = 10.0;
    tracker_clamp_rate(&tr);
    EXPECT_DOUBLE_EQ(tr.symbol_len, 1152.0);
}

TEST(TimingTracker, PilotWherePredictedKeepsTiming)
{
    test_signal sig = pilot_stream(20, 22, 1200);
    timing_tracker_t tr = walked_tracker(4 * 1200.0);
    ASSERT_EQ(tr.position, 24000.0);
    EXPECT_EQ(tracker_update(&tr, sig.samples.data(), sig.samples.size()), 0);
    EXPECT_EQ(tr.position, 24000.0);
    EXPECT_EQ(tr.symbol_len, NOMINAL);
    EXPECT_EQ(tr.offset_hz, 0.0);
    EXPECT_GT(tr.pilot_energy, 0.0);
    EXPECT_EQ(tr.failed_retimes, 0);
    EXPECT_EQ(tr.symbols_since_retime, 0);
    EXPECT_NEAR(tr.last_retime_position, 24000.0, 5.0);
}

TEST(TimingTracker, SlowDriftAdjustsLengthOnlyAboveTwoPerMille)
{
    // The transmitter's symbols are longer or shorter than nominal; after 16 symbols the
    // pilot pair is early or late by 16 times the difference (within a quarter symbol).
    struct Row { size_t actual_len; bool length_changes; };
    // The pair sits at 20*a and the prediction at 4*a + 16*1200, so the error is 16*(a - 1200). A
    // drift of 2/1200 stays under two per mille and leaves the length alone; 12 and -15 per symbol
    // change it.
    const Row rows[] = {{1202, false}, {1212, true}, {1185, true}};
    for (const Row &r : rows) {
        SCOPED_TRACE(r.actual_len);
        test_signal sig = pilot_stream(20, 22, r.actual_len);
        double start = 4.0 * (double)r.actual_len;
        timing_tracker_t tr = walked_tracker(start);
        double predicted = tr.position;
        EXPECT_EQ(tracker_update(&tr, sig.samples.data(), sig.samples.size()), 0);
        double delta = tr.last_retime_position - predicted;
        // The tolerance is nominal/128 = 9.375 samples, plus one symbol's drift, plus one sample.
        double slack = NOMINAL / 128.0 + std::fabs((double)r.actual_len - NOMINAL) + 1.0;
        EXPECT_NEAR(delta, 16.0 * ((double)r.actual_len - NOMINAL), slack);
        // An error below a quarter symbol, 300 samples, moves only the length, by a tenth of the
        // error per symbol: 1212 gives about 1200 + 0.1*12.
        EXPECT_EQ(tr.position, predicted);
        if (r.length_changes)
            EXPECT_DOUBLE_EQ(tr.symbol_len, NOMINAL + 0.1 * delta / 16.0);
        else
            EXPECT_EQ(tr.symbol_len, NOMINAL);
    }
}

TEST(TimingTracker, ErrorAboveQuarterSymbolMovesHalfWay)
{
    test_signal sig = pilot_stream(20, 22, 1200);
    timing_tracker_t tr = walked_tracker(4 * 1200.0 - 450.0); // predicts the pair 450 early
    double predicted = tr.position;
    tracker_update(&tr, sig.samples.data(), sig.samples.size());
    double delta = tr.last_retime_position - predicted;
    // 450 exceeds the 300-sample quarter, so the position moves half way, about 225 samples. The
    // length grows by a tenth of 450/16, about 2.8 samples.
    EXPECT_NEAR(delta, 450.0, NOMINAL / 128.0);
    EXPECT_DOUBLE_EQ(tr.position, predicted + 0.5 * delta);
    EXPECT_DOUBLE_EQ(tr.symbol_len, NOMINAL + 0.1 * (delta / 16.0));

    // The same error seen one symbol after the last re-time: the per-symbol drift is
    // clamped to 4 % of nominal before a tenth of it is applied.
    timing_tracker_t one = walked_tracker(4 * 1200.0 - 450.0);
    one.symbols_since_retime = 1;
    tracker_update(&one, sig.samples.data(), sig.samples.size());
    // One symbol since the last re-time makes the drift 450 per symbol. That is clamped to 48, 4 %
    // of 1200, and a tenth of it gives 1204.8.
    EXPECT_DOUBLE_EQ(one.symbol_len, NOMINAL + 0.1 * 0.04 * NOMINAL);
}

TEST(TimingTracker, LargeJumpRestartsAtPilotAndTakesPlausibleLength)
{
    // The pilot pair sits 1800 samples (1.5 symbols) after the prediction.
    test_signal sig = pilot_stream(22, 20, 1200);
    struct Row { int since; double length; };
    // The pair is at 22*1200 = 26400, and the last re-time sits since*1200 before 24600. After 40
    // symbols the span is 49800 samples, or 1245 each. After 16 it is 21000, or 1312.5, beyond
    // 1248, so the nominal length stays.
    const Row rows[] = {
        {40, (40 * 1200.0 + 1800.0) / 40.0}, // 1245: inside +-4 %, taken
        {16, NOMINAL},                       // 1312.5: implausible, kept
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.since);
        timing_tracker_t tr;
        tracker_init(&tr, 24600.0, NOMINAL, 0.0, 1.0, BAND, 12000);
        tr.symbols_since_retime = r.since;
        tr.last_retime_position = 24600.0 - r.since * NOMINAL;
        EXPECT_EQ(tracker_update(&tr, sig.samples.data(), sig.samples.size()), 0);
        // An error this large moves the position onto the pilot rather than half way.
        EXPECT_EQ(tr.position, 26400.0);
        EXPECT_EQ(tr.last_retime_position, 26400.0);
        EXPECT_DOUBLE_EQ(tr.symbol_len, r.length);
    }
}

TEST(TimingTracker, MeasuredLengthExactlyAtLimitIsNotTaken)
{
    // Pilot 2400 samples late after 50 symbols: measured length 62400 / 50 = 1248 = +4 %.
    test_signal sig = pilot_stream(5, 3, 1200);
    timing_tracker_t tr;
    tracker_init(&tr, 3600.0, NOMINAL, 0.0, 1.0, BAND, 12000);
    tr.symbols_since_retime = 50;
    tr.last_retime_position = 3600.0 - 50 * NOMINAL;
    ASSERT_GE(sig.samples.size(), 3600u + 4800u);
    EXPECT_EQ(tracker_update(&tr, sig.samples.data(), sig.samples.size()), 0);
    EXPECT_EQ(tr.position, 6000.0);
    EXPECT_EQ(tr.symbol_len, NOMINAL);
}

TEST(TimingTracker, WaitsForSamplesAndSearchWideningIsCapped)
{
    test_signal sig = pilot_stream(20, 30, 1200);
    const float *s = sig.samples.data();
    struct Row { int failed; double range_symbols; };
    // The search range grows by 4 symbols per failed re-time, from 2, and stops at 12. Update
    // needs samples up to position + range + 2 symbols; with failed 1 that is 24000 + 7200 + 2400
    // = 33600.
    const Row rows[] = {{0, 2}, {1, 6}, {2, 10}, {3, 12}, {7, 12}};
    for (const Row &r : rows) {
        SCOPED_TRACE(r.failed);
        timing_tracker_t tr = walked_tracker(4 * 1200.0);
        tr.failed_retimes = r.failed;
        size_t needed = (size_t)(24000.0 + r.range_symbols * NOMINAL + 2 * NOMINAL);
        ASSERT_LE(needed, sig.samples.size());
        timing_tracker_t waiting = tr;
        // One sample short, update returns 1 and the memcmp shows the tracker unchanged byte for
        // byte, so the caller can retry once more samples arrive.
        EXPECT_EQ(tracker_update(&waiting, s, needed - 1), 1);
        EXPECT_EQ(std::memcmp(&waiting, &tr, sizeof tr), 0);
        EXPECT_EQ(tracker_update(&tr, s, needed), 0);
        EXPECT_EQ(tr.failed_retimes, 0);
        EXPECT_NEAR(tr.last_retime_position, 24000.0, 5.0);
    }
}

TEST(TimingTracker, PairOutsideBufferCountsAsFailure)
{
    test_signal sig = pilot_stream(20, 2, 1200);
    timing_tracker_t tr = walked_tracker(4 * 1200.0);
    // A buffer that ends one sample before the pair does returns 0, counts one failure and leaves
    // the prediction where it was.
    EXPECT_EQ(tracker_update(&tr, sig.samples.data(), 24000 + 2399), 0);
    EXPECT_EQ(tr.failed_retimes, 1);
    EXPECT_EQ(tr.position, 24000.0);
    // A negative position also counts as a failed re-time and is not moved.
    tr.position = -700.0;
    EXPECT_EQ(tracker_update(&tr, sig.samples.data(), sig.samples.size()), 0);
    EXPECT_EQ(tr.failed_retimes, 2);
    EXPECT_EQ(tr.position, -700.0);
}

TEST(TimingTracker, WeakPilotIsRejected)
{
    test_signal sig = pilot_stream(20, 22, 1200);
    timing_tracker_t probe = walked_tracker(4 * 1200.0);
    tracker_update(&probe, sig.samples.data(), sig.samples.size());
    double energy = probe.pilot_energy;

    timing_tracker_t weak = walked_tracker(4 * 1200.0);
    // The stored energy 10.5 times the measured one makes this pair more than 10 dB weaker. It is
    // refused with a failure counted, and both the energy and the symbol count of 16 are kept.
    weak.pilot_energy = energy * 10.5; // this pair is more than 10 dB weaker
    timing_tracker_t before = weak;
    EXPECT_EQ(tracker_update(&weak, sig.samples.data(), sig.samples.size()), 0);
    EXPECT_EQ(weak.failed_retimes, 1);
    EXPECT_EQ(weak.pilot_energy, before.pilot_energy);
    EXPECT_EQ(weak.symbols_since_retime, 16);

    timing_tracker_t fair = walked_tracker(4 * 1200.0);
    fair.pilot_energy = energy * 9.5;
    tracker_update(&fair, sig.samples.data(), sig.samples.size());
    EXPECT_EQ(fair.failed_retimes, 0);
    // An accepted pair moves the stored energy a fifth of the way to the measured one: 9.5E +
    // 0.2(E - 9.5E) = 7.8E.
    EXPECT_DOUBLE_EQ(fair.pilot_energy, energy * 9.5 + 0.2 * (energy - energy * 9.5));
}

TEST(TimingTracker, OffsetMovesAQuarterTowardsPilotsAndStaysWithinLimits)
{
    struct Row { double signal_offset, start_offset, expected; };
    // The offset moves a quarter of the way to the best nearby candidate, then is clamped to +-50
    // Hz. From 49.5 an outward step would pass 50, so it stops at 50.
    const Row rows[] = {
        {3.0, 0.0, 0.75},     // best of +-5 Hz is 3 Hz: a quarter of the way
        {60.0, 49.5, 50.0},   // pulled outward past the limit: clamped
        {-60.0, -49.0, -50.0},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.signal_offset);
        test_signal sig = pilot_stream(20, 22, 1200, r.signal_offset);
        timing_tracker_t tr = walked_tracker(4 * 1200.0, r.start_offset);
        tracker_update(&tr, sig.samples.data(), sig.samples.size());
        EXPECT_NEAR(tr.offset_hz, r.expected, 1e-9);
        tracker_update(&tr, sig.samples.data(), sig.samples.size());
        EXPECT_GE(tr.offset_hz, -50.0);
        EXPECT_LE(tr.offset_hz, 50.0);
    }
}

TEST(TimingTracker, EarlyLateNudgesOnlyStrongSymbols)
{
    // Tone 5 from 2400 to 3600 between two other tones; the tracker thinks it starts 500 late.
    test_signal sig;
    sig.tone(12, BAND, 2400);
    sig.tone(5, BAND, 1200);
    sig.tone(12, BAND, 2400);
    timing_tracker_t tr;
    tracker_init(&tr, 2900.0, NOMINAL, 0.0, 1.0, BAND, 12000);
    timing_tracker_t weak = tr;
    // The last argument decides the nudge: with 11.9 the position stays, with 12.0 it moves.
    tracker_early_late(&weak, sig.samples.data(), sig.samples.size(), 5, 11.9);
    EXPECT_EQ(weak.position, 2900.0);
    tracker_early_late(&tr, sig.samples.data(), sig.samples.size(), 5, 12.0);
    EXPECT_LT(tr.position, 2900.0);
    // The tone really starts 500 samples earlier, so the nudge is backwards and at most 0.01 * 300
    // = 3 samples.
    EXPECT_GE(tr.position, 2900.0 - 0.01 * 300.0);
    // Too close to either end of the buffer: no measurement.
    timing_tracker_t edge = tr;
    // At 200 samples the measurement window would reach before the buffer, so no nudge is made.
    // The next case tests the same at the far end.
    edge.position = 200.0;
    tracker_early_late(&edge, sig.samples.data(), sig.samples.size(), 5, 20.0);
    EXPECT_EQ(edge.position, 200.0);
    edge.position = (double)sig.samples.size() - 1200.0;
    tracker_early_late(&edge, sig.samples.data(), sig.samples.size(), 12, 20.0);
    EXPECT_EQ(edge.position, (double)sig.samples.size() - 1200.0);
}

// Every field a re-time may change.
void expect_same_tracker(const timing_tracker_t &got, const timing_tracker_t &want)
{
    EXPECT_EQ(got.position, want.position);
    EXPECT_EQ(got.symbol_len, want.symbol_len);
    EXPECT_EQ(got.offset_hz, want.offset_hz);
    EXPECT_EQ(got.symbols_since_retime, want.symbols_since_retime);
    EXPECT_EQ(got.pilot_energy, want.pilot_energy);
    EXPECT_EQ(got.failed_retimes, want.failed_retimes);
    EXPECT_EQ(got.last_retime_position, want.last_retime_position);
}

TEST(TimingTracker, ReTimeRunInSlicesChangesTheTrackerAsOneRunDoes)
{
    test_signal sig = pilot_stream(20, 22, 1200, 2.0);
    // The three starts put the prediction on time, 450 early and 300 late. The signal offset of 2
    // Hz differs from the tracker's 1 Hz, so the offset search also has work to do.
    const double starts[] = {4 * 1200.0, 4 * 1200.0 - 450.0, 4 * 1200.0 + 300.0};
    for (double start : starts) {
        SCOPED_TRACE("start " + std::to_string(start));
        const timing_tracker_t before = walked_tracker(start, 1.0);
        timing_tracker_t whole = before;
        ASSERT_EQ(tracker_update(&whole, sig.samples.data(), sig.samples.size()), 0);
        // Each slice size must give the same final tracker as the single update.
        for (int64_t slice : {(int64_t)1, (int64_t)100000, (int64_t)5000000}) {
            timing_tracker_t tr = before;
            tracker_retime_t retime;
            int rc = TRACKER_RETIME_PAUSED, calls = 0;
            // The limit of 100000 calls stops the loop if the re-time never reports done.
            while (rc == TRACKER_RETIME_PAUSED && calls < 100000) {
                // The work budget is refilled before every call; retime carries the search state
                // between calls.
                int64_t work = slice;
                rc = tracker_update_resume(&tr, sig.samples.data(), sig.samples.size(), &work,
                                           &retime);
                ++calls;
                if (rc == TRACKER_RETIME_PAUSED)
                    expect_same_tracker(tr, before); // untouched until the re-time is over
            }
            ASSERT_EQ(rc, TRACKER_RETIME_DONE);
            expect_same_tracker(tr, whole);
            if (slice == 1) {
                // A budget of one unit does one search position per call, so many calls are
                // needed.
                EXPECT_GT(calls, 100); // one position per slice
            }
        }
    }
}
