// Modem state lifecycle, the receiver reset and the shared state operations: ring drops and
// progress reports.
#include "receive/modem_state.h"
#include "support_receive.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>
#include <tuple>
#include <vector>

using namespace movra_modem_internal;

namespace {

// Lets unique_ptr release a receiver through the library's destroy call.
struct state_deleter {
    void operator()(movra_modem_t *st) const { movra_modem_destroy(st); }
};
using state_ptr = std::unique_ptr<movra_modem_t, state_deleter>;

// Builds the config by position, so the arguments must follow the struct's field order: fec,
// speed, band, text format, sample rate.
state_ptr make_state(uint8_t fec, uint8_t speed, uint8_t band, uint8_t text_format,
                     uint32_t rate)
{
    movra_modem_config_t cfg = {fec, speed, band, text_format, rate};
    return state_ptr(movra_modem_create(&cfg));
}

// Stores each sample's own index so that later shifts can be checked by value. n must not exceed
// the ring's capacity, because nothing here bounds the writes.
void fill_ring_with_index(movra_modem_t *st, uint64_t n)
{
    for (uint64_t i = 0; i < n; ++i)
        st->ring[i] = (float)i;
    st->ring_fill = n;
}

// Progress callback that appends each reported percentage to the std::vector<int> passed as user
// data.
void record_percent(void *user, int percent)
{
    static_cast<std::vector<int> *>(user)->push_back(percent);
}

// The fields of each value-initialised sub-record, for comparing two of them.
auto fields(const search_scan_t &s)
{
    // std::tie binds references, so comparing two of these tuples compares the live fields in
    // order.
    return std::tie(s.armed, s.candidate_score, s.candidate_start, s.candidate_offset_hz,
                    s.clock_scale, s.sync_resume_pos, s.chirp_scan_pos, s.chirp_candidate,
                    s.chirp_score, s.chirp_pending, s.chirp_pending_score,
                    s.chirp_pending_offset_hz, s.chirp_pending_rate_scale);
}

auto fields(const frame_lock_t &f)
{
    return std::make_tuple(f.locked, f.offset_hz, f.mode[0], f.mode[1], f.mode[2], f.mode[3],
                           f.len, f.clock_scale, f.freq_scale);
}

auto fields(const timing_tracker_t &t)
{
    return std::tie(t.position, t.symbol_len, t.nominal_len, t.offset_hz, t.freq_scale, t.band,
                    t.rate, t.tone_count, t.symbols_since_retime, t.pilot_energy,
                    t.failed_retimes, t.last_retime_position);
}

auto fields(const payload_track_t &p)
{
    // The noise and peak-excess arrays are copied into vectors so the tuples compare their
    // elements rather than pointers. The nested tracker's fields are spliced in with tuple_cat.
    return std::tuple_cat(
        std::tie(p.symbol_pos, p.fine_timing_done, p.raw_count, p.data_count, p.ratio_sum,
                 p.ratio_count, p.strip_read, p.strip_counter, p.stripped_count, p.pilots_done,
                 p.pilot_retimed, p.dropped_while_locked, p.noise_initialised,
                 p.expected_symbols, p.last_progress),
        fields(p.tracker),
        std::make_tuple(std::vector<double>(p.noise, p.noise + MAX_TONES),
                        std::vector<double>(p.peak_excess, p.peak_excess + MAX_TONES)));
}

auto fields(const pilot_quality_t &q)
{
    return std::tie(q.margin_avg, q.margin_avg_initialised, q.seen, q.good_run, q.miss,
                    q.never, q.margin_db, q.strong, q.checks, q.gap_budget_ms,
                    q.gap_elapsed_ms, q.gap_good_run, q.gap_exceeded);
}

auto fields(const rx_events_t &e)
{
    return std::tie(e.preamble_event_sent, e.no_header_event_sent, e.squelch_open_s,
                    e.squelch_was_open, e.preamble_seen);
}

auto fields(const rx_squelch_t &q)
{
    return std::tie(q.level.value, q.level.initialised, q.state.floor_db, q.state.floor_known,
                    q.state.calibrated, q.state.open, q.state.open_timer_ms,
                    q.state.close_timer_ms, q.state.warmup_s, q.trim_db);
}

// A frame heard in full, then another up to its first pilot checks, so the receiver is left
// locked half-way through a payload with every sub-record away from its initial value.
void hear_a_frame_and_a_half(movra_modem_t *st, uint32_t seed, rx_log *log)
{
    // A raw-FEC text frame at speed 4 on band 2, heard once in full in 1200-sample blocks.
    built_frame built = build_text_frame(MOVRA_MODEM_FEC_RAW, 4, 2, "RESET ME");
    feed_blocks(st, on_air(built, 10.0, 2.0, seed), 1200, log);
    // The second rendering uses the next seed and is fed only in whole 1200-sample blocks. If a
    // lock with a pilot check never comes, the loop runs out of blocks and the caller's asserts
    // report it.
    std::vector<float> again = on_air(built, 10.0, 2.0, seed + 1);
    for (size_t at = 0; at + 1200 <= again.size(); at += 1200) {
        movra_modem_feed_rx(st, again.data() + at, 1200, record_event, log);
        // Stops as soon as the receiver is locked and has made at least one pilot check, so the
        // rest of this payload is never fed.
        if (st->frame.locked && st->pilot.checks > 0)
            return;
    }
}

bool same_debug(const movra_modem_rx_debug_t &a, const movra_modem_rx_debug_t &b)
{
    // Compares the two structs byte by byte, so every field, floating ones included, must match
    // bit for bit.
    return std::memcmp(&a, &b, sizeof a) == 0;
}

} // namespace

TEST(ModemState, NullConfigTakesTheDefaults)
{
    state_ptr st(movra_modem_create(nullptr));
    ASSERT_TRUE(st);
    // A null config gives 12000 Hz, fec 1, speed 1, band 0 and format 0, with a ring of 120
    // seconds: 12000 * 120 = 1,440,000 samples.
    EXPECT_EQ(st->sample_rate, 12000u);
    EXPECT_EQ(st->tx_fec, 1);
    EXPECT_EQ(st->tx_speed, 1);
    EXPECT_EQ(st->tx_band, 0);
    EXPECT_EQ(st->text_format, 0);
    EXPECT_EQ(st->ring_capacity, 12000u * 120u);
    EXPECT_EQ(st->ring_fill, 0u);
    // -2 differs from every value the progress path reports, so the first computed value, even -1,
    // counts as a change.
    EXPECT_EQ(st->track.last_progress, -2);
    EXPECT_EQ(st->frame.clock_scale, 1.0);
    EXPECT_EQ(st->frame.freq_scale, 1.0);
    for (unsigned i = 0; i < MAX_TONES; ++i)
        EXPECT_EQ(st->tx_gains[i], 1.0);
    movra_modem_destroy(nullptr);
}

TEST(ModemState, ZeroSpeedAndRateTakeTheirDefaults)
{
    // Speed 0 and rate 0 become 1 and 12000, and the other fields are kept as given.
    state_ptr st = make_state(4, 0, 3, 2, 0);
    ASSERT_TRUE(st);
    EXPECT_EQ(st->tx_speed, 1);
    EXPECT_EQ(st->sample_rate, 12000u);
    EXPECT_EQ(st->tx_fec, 4);
    EXPECT_EQ(st->tx_band, 3);
    EXPECT_EQ(st->text_format, 2);
}

TEST(ModemState, CreateRefusesUnusableConfigurations)
{
    struct Case {
        uint8_t fec, speed, band, text_format;
        uint32_t rate;
        bool ok;
    } cases[] = {
        {1, 1, 0, 0, 8000, true},   {1, 1, 0, 0, 96000, true}, {1, 1, 0, 0, 7999, false},
        {1, 1, 0, 0, 20, false},    {1, 1, 0, 0, 96001, false}, {1, 1, 0, 0, 0xFFFFFFFFu, false},
        {1, 1, 0, 4, 12000, false}, {7, 1, 0, 0, 12000, false}, {1, 6, 0, 0, 12000, false},
        {1, 1, 5, 0, 12000, false}, {6, 5, 4, 3, 12000, true},  {1, 5, 0, 0, 12000, false},
        {1, 5, 2, 0, 12000, true},
    };
    // These cases accept rates from 8000 to 96000 inclusive. They refuse a format above 3, a fec
    // above 6, a speed above 5 and a band above 4. Speed 5 is refused on band 0 but allowed on
    // band 2.
    for (const Case &c : cases) {
        state_ptr st = make_state(c.fec, c.speed, c.band, c.text_format, c.rate);
        EXPECT_EQ(st != nullptr, c.ok) << "fec " << +c.fec << " speed " << +c.speed << " band "
                                       << +c.band << " format " << +c.text_format << " rate "
                                       << c.rate;
        if (st) {
            // The cast does the rate times 120 multiplication in 64 bits before it is compared
            // with the capacity.
            EXPECT_EQ(st->ring_capacity, (uint64_t)c.rate * 120u);
        }
    }
}

TEST(ModemState, SetTxModeAppliesAllThreeOrReportsTheRefusal)
{
    state_ptr st(movra_modem_create(nullptr));
    ASSERT_TRUE(st);
    EXPECT_EQ(movra_modem_set_tx_mode(st.get(), 6, 5, 4), 0);
    EXPECT_EQ(st->tx_fec, 6);
    EXPECT_EQ(st->tx_speed, 5);
    EXPECT_EQ(st->tx_band, 4);
    // Unlike create, set_tx_mode refuses speed 0 instead of replacing it with the default. Each
    // refusal leaves all three fields as they were.
    const uint8_t bad[][3] = {{7, 1, 0}, {1, 0, 0}, {1, 6, 0}, {1, 1, 5}};
    for (const auto &m : bad) {
        EXPECT_EQ(movra_modem_set_tx_mode(st.get(), m[0], m[1], m[2]), MOVRA_MODEM_ENOTALLOWED);
        EXPECT_EQ(st->tx_fec, 6);
        EXPECT_EQ(st->tx_speed, 5);
        EXPECT_EQ(st->tx_band, 4);
    }
    // The speed-5 spacing rule is left to the build, which reports it.
    EXPECT_EQ(movra_modem_set_tx_mode(st.get(), 1, 5, 0), 0);
    EXPECT_EQ(movra_modem_set_tx_mode(nullptr, 1, 1, 0), MOVRA_MODEM_EARG);
}

TEST(ModemState, ToneGainsAreClampedAndTheRestReset)
{
    state_ptr st(movra_modem_create(nullptr));
    ASSERT_TRUE(st);
    const double gains[] = {0.5, -1.0, 100.0, MOVRA_MODEM_MAX_TONE_GAIN, 2.0};
    // Gains are clamped to the range 0 to MOVRA_MODEM_MAX_TONE_GAIN, so -1 becomes 0 and 100
    // becomes the maximum. Every tone past the given count goes back to 1.0.
    EXPECT_EQ(movra_modem_set_tone_gains(st.get(), gains, 5), 0);
    EXPECT_EQ(st->tx_gains[0], 0.5);
    EXPECT_EQ(st->tx_gains[1], 0.0);
    EXPECT_EQ(st->tx_gains[2], MOVRA_MODEM_MAX_TONE_GAIN);
    EXPECT_EQ(st->tx_gains[3], MOVRA_MODEM_MAX_TONE_GAIN);
    EXPECT_EQ(st->tx_gains[4], 2.0);
    EXPECT_EQ(st->tx_gains[5], 1.0);
    EXPECT_EQ(st->tx_gains[MAX_TONES - 1], 1.0);

    // A non-finite gain anywhere refuses the whole set and keeps the old gains.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const double with_nan[] = {1.0, nan};
    const double with_inf[] = {inf};
    EXPECT_EQ(movra_modem_set_tone_gains(st.get(), with_nan, 2), MOVRA_MODEM_ENOTALLOWED);
    EXPECT_EQ(movra_modem_set_tone_gains(st.get(), with_inf, 1), MOVRA_MODEM_ENOTALLOWED);
    EXPECT_EQ(st->tx_gains[0], 0.5);

    // A null gain array resets every tone to 1.0, whatever count is passed.
    EXPECT_EQ(movra_modem_set_tone_gains(st.get(), nullptr, 3), 0);
    for (unsigned i = 0; i < MAX_TONES; ++i)
        EXPECT_EQ(st->tx_gains[i], 1.0);

    // Entries beyond the 80 tones are never read.
    std::vector<double> many(200, 3.0);
    many[150] = nan;
    // The NaN at index 150 lies past MAX_TONES, so the set succeeds and the last tone gets 3.0.
    EXPECT_EQ(movra_modem_set_tone_gains(st.get(), many.data(), many.size()), 0);
    EXPECT_EQ(st->tx_gains[MAX_TONES - 1], 3.0);
    EXPECT_EQ(movra_modem_set_tone_gains(nullptr, gains, 1), MOVRA_MODEM_EARG);
}

TEST(ModemState, RingConsumeMovesTheRestToTheFrontAndDisarms)
{
    state_ptr st(movra_modem_create(nullptr));
    ASSERT_TRUE(st);
    fill_ring_with_index(st.get(), 10);

    st->search.scan.armed = 1;
    // Consuming zero samples still disarms the scan, though the fill stays at 10.
    ring_consume(st.get(), 0);
    EXPECT_EQ(st->search.scan.armed, 0);
    EXPECT_EQ(st->ring_fill, 10u);

    st->search.scan.armed = 1;
    // Dropping 4 of 10 moves samples 4 to 9 to the front, so ring[i] holds i + 4.
    ring_consume(st.get(), 4);
    EXPECT_EQ(st->search.scan.armed, 0);
    ASSERT_EQ(st->ring_fill, 6u);
    for (unsigned i = 0; i < 6; ++i)
        EXPECT_EQ(st->ring[i], (float)(i + 4));

    ring_consume(st.get(), 6);
    EXPECT_EQ(st->ring_fill, 0u);
    fill_ring_with_index(st.get(), 3);
    // A request larger than the fill empties the ring rather than leaving a negative fill.
    ring_consume(st.get(), 1000);
    EXPECT_EQ(st->ring_fill, 0u);
}

TEST(ModemState, RingConsumePendingDropsOnlyWhatLiesBeforeTheSymbol)
{
    state_ptr st(movra_modem_create(nullptr));
    ASSERT_TRUE(st);
    struct Case {
        uint64_t fill, symbol_pos, n, dropped;
    } cases[] = {
        {100, 40, 1000, 40}, // limited by the symbol position
        {100, 40, 25, 25},   // limited by the request
        {30, 40, 1000, 30},  // limited by the fill
        {100, 0, 50, 0},     // nothing before the symbol
        {100, 40, 0, 0},
    };
    // The amount dropped is the smallest of the request, the fill and the symbol position, for
    // example min(1000, 100, 40) = 40. The symbol position and both tracker positions move down by
    // that amount, and dropped_while_locked grows by it.
    for (const Case &c : cases) {
        fill_ring_with_index(st.get(), c.fill);
        st->track.symbol_pos = c.symbol_pos;
        st->track.dropped_while_locked = 7;
        st->track.tracker.position = 1000.5;
        st->track.tracker.last_retime_position = 500.0;
        st->search.scan.armed = 1;
        ring_consume_pending(st.get(), c.n);
        EXPECT_EQ(st->ring_fill, c.fill - c.dropped);
        EXPECT_EQ(st->track.symbol_pos, c.symbol_pos - c.dropped);
        EXPECT_EQ(st->track.dropped_while_locked, 7 + c.dropped);
        EXPECT_EQ(st->track.tracker.position, 1000.5 - (double)c.dropped);
        EXPECT_EQ(st->track.tracker.last_retime_position, 500.0 - (double)c.dropped);
        // Nothing dropped means nothing happened, not even a disarm.
        EXPECT_EQ(st->search.scan.armed, c.dropped ? 0 : 1);
        if (c.dropped && st->ring_fill) {
            // Because the samples hold their indexes, the new front sample equals the count
            // dropped.
            EXPECT_EQ(st->ring[0], (float)c.dropped);
        }
    }
}

TEST(ModemState, ProgressIsReportedOnlyWhenItChanges)
{
    state_ptr st(movra_modem_create(nullptr));
    ASSERT_TRUE(st);
    std::vector<int> got;

    update_progress(st.get()); // no callback: nothing stored
    EXPECT_EQ(st->track.last_progress, -2);

    st->progress_cb = record_percent;
    st->progress_user = &got;
    // With no symbols expected the value is -1, reported once. The repeat call is suppressed
    // because the stored value is already -1.
    update_progress(st.get()); // expected 0: -1 once
    update_progress(st.get());
    st->track.expected_symbols = 300;
    st->track.stripped_count = 0;
    update_progress(st.get());
    st->track.stripped_count = 100;
    // The percentage is stripped * 100 / expected, truncated: 100 of 300 gives 33, and 299 gives
    // 99 rather than being rounded up to 100.
    update_progress(st.get());
    update_progress(st.get());
    st->track.stripped_count = 299;
    update_progress(st.get());
    st->track.stripped_count = 300;
    update_progress(st.get());
    st->track.stripped_count = 310;
    // 310 of 300 is held at 100, which equals the stored value, so nothing new is reported.
    update_progress(st.get());
    // report_progress skips the change check, so a second 100 reaches the callback.
    report_progress(st.get(), 100); // direct report, stored value untouched
    EXPECT_EQ(got, (std::vector<int>{-1, 0, 33, 99, 100, 100}));
    EXPECT_EQ(st->track.last_progress, 100);
}

TEST(ModemState, DestroyReleasesTheChirpScratch)
{
    // Create makes the detector's arrays up front; the leak checker of the sanitizer build
    // fails this test if destroy forgets them.
    movra_modem_t *st = movra_modem_create(nullptr);
    ASSERT_TRUE(st);
    const chirp_scratch_t &scratch = st->search.chirp_scratch;
    // Each scratch array and the screen plan's buffer already exist right after create, before any
    // audio is fed.
    EXPECT_TRUE(scratch.re && scratch.im && scratch.signal && scratch.hann && scratch.screen_re &&
                scratch.screen_im && scratch.screen_plan.re);
    movra_modem_destroy(st);
}

TEST(ModemState, ResetReturnsEverySubRecordButTheSquelchToItsInitialValue)
{
    state_ptr st(movra_modem_create(nullptr));
    ASSERT_TRUE(st);
    // A nonzero trim gives the squelch a value that the reset has to keep.
    movra_modem_set_squelch_trim_db(st.get(), 1.5);
    rx_log heard;
    hear_a_frame_and_a_half(st.get(), 11, &heard);
    // Exactly one frame event is expected, from the full first hearing, because the second hearing
    // is cut off mid-payload.
    ASSERT_EQ(heard.count(MOVRA_MODEM_EVENT_FRAME), 1u);
    // Every sub-record the reset clears has moved away from its initial value.
    ASSERT_EQ(st->frame.locked, 1);
    ASSERT_GT(st->track.data_count, 0u);
    ASSERT_GT(st->pilot.checks, 0);
    ASSERT_EQ(st->events.preamble_event_sent, 1);
    ASSERT_GT(st->ring_fill, 0u);
    ASSERT_NE(st->search.chirp_scratch.re, nullptr);

    // The buffer pointers and a copy of the squelch are taken before the reset so the test can
    // show they are kept, not reallocated or cleared.
    const float *ring = st->ring;
    const double *scratch = st->search.chirp_scratch.re;
    rx_squelch_t squelch = st->squelch;
    ASSERT_EQ(movra_modem_reset_rx(st.get()), 0);

    EXPECT_EQ(st->ring_fill, 0u);
    // Each sub-record is compared field by field with a value-initialised record of its type.
    EXPECT_EQ(fields(st->search.scan), fields(search_scan_t{}));
    EXPECT_EQ(fields(st->frame), fields(frame_lock_t{}));
    EXPECT_EQ(fields(st->track), fields(payload_track_t{}));
    EXPECT_EQ(fields(st->pilot), fields(pilot_quality_t{}));
    EXPECT_EQ(fields(st->events), fields(rx_events_t{}));
    // Level, squelch and trim survive a reset, as do the ring's and the detector's buffers.
    EXPECT_EQ(fields(st->squelch), fields(squelch));
    EXPECT_EQ(st->squelch.trim_db, 1.5);
    EXPECT_EQ(st->ring, ring);
    EXPECT_EQ(st->search.chirp_scratch.re, scratch);

    // A fresh receiver with the same squelch sees what the reset one sees, call by call.
    state_ptr fresh(movra_modem_create(nullptr));
    ASSERT_TRUE(fresh);
    // Copying the squelch across means any difference between the two receivers can only come from
    // something the reset failed to clear.
    fresh->squelch = st->squelch;
    movra_modem_rx_debug_t a, b;
    movra_modem_get_rx_debug(st.get(), &a);
    movra_modem_get_rx_debug(fresh.get(), &b);
    // The debug snapshots must already agree before any new audio is fed.
    EXPECT_TRUE(same_debug(a, b));
    built_frame built = build_text_frame(MOVRA_MODEM_FEC_RAW, 4, 2, "AFTER RESET");
    std::vector<float> audio = on_air(built, 10.0, 2.0, 21);
    rx_log after_reset, from_fresh;
    movra_modem_set_progress_callback(st.get(), record_progress, &after_reset);
    movra_modem_set_progress_callback(fresh.get(), record_progress, &from_fresh);
    const size_t block = 1200;
    for (size_t at = 0; at < audio.size(); at += block) {
        // The last block may be shorter than 1200 samples.
        size_t n = std::min(block, audio.size() - at);
        movra_modem_feed_rx(st.get(), audio.data() + at, n, record_event, &after_reset);
        movra_modem_feed_rx(fresh.get(), audio.data() + at, n, record_event, &from_fresh);
        movra_modem_get_rx_debug(st.get(), &a);
        movra_modem_get_rx_debug(fresh.get(), &b);
        // Checking after every block pins any divergence to the sample count where it first
        // appears.
        ASSERT_TRUE(same_debug(a, b)) << "after sample " << at + n;
    }
    EXPECT_EQ(after_reset.kinds(), from_fresh.kinds());
    EXPECT_EQ(after_reset.progress, from_fresh.progress);
    EXPECT_EQ(after_reset.count(MOVRA_MODEM_EVENT_FRAME), 1u);
}
