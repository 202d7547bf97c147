// Modem state lifecycle and the shared state operations: ring drops and progress reports.
#include "receive/modem_state.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <limits>
#include <memory>
#include <vector>

using namespace movra_modem_internal;

namespace {

struct state_deleter {
    void operator()(movra_modem_t *st) const { movra_modem_destroy(st); }
};
using state_ptr = std::unique_ptr<movra_modem_t, state_deleter>;

state_ptr make_state(uint8_t fec, uint8_t speed, uint8_t band, uint8_t text_format,
                     uint32_t rate)
{
    movra_modem_config_t cfg = {fec, speed, band, text_format, rate};
    return state_ptr(movra_modem_create(&cfg));
}

void fill_ring_with_index(movra_modem_t *st, uint64_t n)
{
    for (uint64_t i = 0; i < n; ++i)
        st->ring[i] = (float)i;
    st->ring_fill = n;
}

void record_progress(void *user, int percent)
{
    static_cast<std::vector<int> *>(user)->push_back(percent);
}

} // namespace

TEST(ModemState, NullConfigTakesTheDefaults)
{
    state_ptr st(movra_modem_create(nullptr));
    ASSERT_TRUE(st);
    EXPECT_EQ(st->sample_rate, 12000u);
    EXPECT_EQ(st->tx_fec, 1);
    EXPECT_EQ(st->tx_speed, 1);
    EXPECT_EQ(st->tx_band, 0);
    EXPECT_EQ(st->text_format, 0);
    EXPECT_EQ(st->ring_capacity, 12000u * 120u);
    EXPECT_EQ(st->ring_fill, 0u);
    EXPECT_EQ(st->track.last_progress, -2);
    EXPECT_EQ(st->frame.clock_scale, 1.0);
    EXPECT_EQ(st->frame.freq_scale, 1.0);
    for (unsigned i = 0; i < MAX_TONES; ++i)
        EXPECT_EQ(st->tx_gains[i], 1.0);
    movra_modem_destroy(nullptr);
}

TEST(ModemState, ZeroSpeedAndRateTakeTheirDefaults)
{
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
    for (const Case &c : cases) {
        state_ptr st = make_state(c.fec, c.speed, c.band, c.text_format, c.rate);
        EXPECT_EQ(st != nullptr, c.ok) << "fec " << +c.fec << " speed " << +c.speed << " band "
                                       << +c.band << " format " << +c.text_format << " rate "
                                       << c.rate;
        if (st) {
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

    EXPECT_EQ(movra_modem_set_tone_gains(st.get(), nullptr, 3), 0);
    for (unsigned i = 0; i < MAX_TONES; ++i)
        EXPECT_EQ(st->tx_gains[i], 1.0);

    // Entries beyond the 80 tones are never read.
    std::vector<double> many(200, 3.0);
    many[150] = nan;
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
    ring_consume(st.get(), 0);
    EXPECT_EQ(st->search.scan.armed, 0);
    EXPECT_EQ(st->ring_fill, 10u);

    st->search.scan.armed = 1;
    ring_consume(st.get(), 4);
    EXPECT_EQ(st->search.scan.armed, 0);
    ASSERT_EQ(st->ring_fill, 6u);
    for (unsigned i = 0; i < 6; ++i)
        EXPECT_EQ(st->ring[i], (float)(i + 4));

    ring_consume(st.get(), 6);
    EXPECT_EQ(st->ring_fill, 0u);
    fill_ring_with_index(st.get(), 3);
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

    st->progress_cb = record_progress;
    st->progress_user = &got;
    update_progress(st.get()); // expected 0: -1 once
    update_progress(st.get());
    st->track.expected_symbols = 300;
    st->track.stripped_count = 0;
    update_progress(st.get());
    st->track.stripped_count = 100;
    update_progress(st.get());
    update_progress(st.get());
    st->track.stripped_count = 299;
    update_progress(st.get());
    st->track.stripped_count = 300;
    update_progress(st.get());
    st->track.stripped_count = 310;
    update_progress(st.get());
    report_progress(st.get(), 100); // direct report, stored value untouched
    EXPECT_EQ(got, (std::vector<int>{-1, 0, 33, 99, 100, 100}));
    EXPECT_EQ(st->track.last_progress, 100);
}

TEST(ModemState, DestroyReleasesTheChirpScratch)
{
    // The leak checker of the sanitizer build fails this test if destroy forgets them.
    movra_modem_t *st = movra_modem_create(nullptr);
    ASSERT_TRUE(st);
    st->search.chirp_scratch.re = (double *)std::malloc(64 * sizeof(double));
    st->search.chirp_scratch.re_capacity = 64;
    st->search.chirp_scratch.im = (double *)std::malloc(64 * sizeof(double));
    st->search.chirp_scratch.im_capacity = 64;
    st->search.chirp_scratch.signal = (float *)std::malloc(64 * sizeof(float));
    st->search.chirp_scratch.signal_capacity = 64;
    movra_modem_destroy(st);
}
