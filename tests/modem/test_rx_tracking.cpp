// Per-frame bookkeeping of the streaming receiver: pilot checks, the gap budget, pilot
// stripping, the FEC time factors and the symbol error ratio of the frame event.
#include "receive/frame_event.h"
#include "receive/modem_state.h"
#include "receive/pilot_quality.h"
#include "receive/rx_demod.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

using namespace movra_modem_internal;

namespace {

using modem_ptr = std::unique_ptr<movra_modem_t, void (*)(movra_modem_t *)>;

modem_ptr make_modem()
{
    return modem_ptr(movra_modem_create(nullptr), movra_modem_destroy);
}

// A state locked onto a frame of `frame_len` bytes in the mode, as after its header.
modem_ptr locked_modem(uint8_t fec, uint8_t speed, uint8_t band, uint64_t frame_len)
{
    modem_ptr m = make_modem();
    const uint8_t mode[4] = {1, fec, speed, band};
    rx_lock(m.get(), mode, frame_len, 0.0, 1.0);
    return m;
}

// One pilot check of the locked frame, whose symbols last 100 ms at speed 3.
void check_pilots(movra_modem_t *m, double margin_db)
{
    pilot_quality_update(&m->pilot, margin_db, movra_modem_speed_symbol_ms(3));
}

struct margin_case {
    std::vector<double> margins;
    int seen, miss, never, strong;
};

TEST(PilotChecks, MarginSequencesSetSeenMissAndNever)
{
    const margin_case cases[] = {
        {{3, 2, 2, 2}, 0, 0, 3, 0},       // one good check is not yet "seen"
        {{3, 3, 2, 2, 2}, 1, 3, 0, 0},    // seen, then the third miss in a row
        {{5, 5, 5, 5}, 1, 0, 0, 0},       // good but never strong
        {{2, 2, 2, 2}, 0, 0, 4, 0},       // four misses before seen
        {{9, 9, 1, 9}, 1, 0, 0, 1},       // a good check clears the misses
        {{3, 3, 2, 3, 3}, 1, 0, 0, 0},
    };
    for (const margin_case &c : cases) {
        pilot_quality_t q{};
        for (double margin : c.margins)
            pilot_quality_update(&q, margin, 100);
        SCOPED_TRACE(::testing::PrintToString(c.margins));
        EXPECT_EQ(q.seen, c.seen);
        EXPECT_EQ(q.miss, c.miss);
        EXPECT_EQ(q.never, c.never);
        EXPECT_EQ(q.strong, c.strong);
        EXPECT_EQ(q.checks, (int)c.margins.size());
    }
}

TEST(PilotChecks, MarginAverageFollowsAThirdOfEachChange)
{
    pilot_quality_t q{};
    pilot_quality_update(&q, 9.0, 100);
    EXPECT_DOUBLE_EQ(q.margin_db, 9.0);
    pilot_quality_update(&q, 3.0, 100);
    EXPECT_DOUBLE_EQ(q.margin_db, 7.0);
}

TEST(PilotChecks, GapBudgetIsSetAtLockAndExceededByMissedBlocks)
{
    // CONV_1_2 has a time factor of 0.25: budget = 1.75 x 0.25 x expected x 100 ms.
    modem_ptr m = locked_modem(MOVRA_MODEM_FEC_CONV_1_2, 3, 2, 30);
    const uint8_t mode[4] = {1, MOVRA_MODEM_FEC_CONV_1_2, 3, 2};
    uint64_t expected = movra_modem_payload_symbols(30, mode);
    ASSERT_GT(expected, 0u);
    EXPECT_EQ(m->track.expected_symbols, expected);
    EXPECT_DOUBLE_EQ(m->pilot.gap_budget_ms, 1.75 * 0.25 * (double)expected * 100.0);

    int misses = 0;
    while (!m->pilot.gap_exceeded && misses < 1000) {
        check_pilots(m.get(), 0.0);
        ++misses;
    }
    // Each missed block counts 18 symbols of 100 ms.
    EXPECT_EQ(misses, (int)(m->pilot.gap_budget_ms / 1800.0) + 1);

    // Two good checks in a row clear the elapsed gap.
    modem_ptr n = locked_modem(MOVRA_MODEM_FEC_CONV_1_2, 3, 2, 30);
    check_pilots(n.get(), 0.0);
    check_pilots(n.get(), 5.0);
    EXPECT_DOUBLE_EQ(n->pilot.gap_elapsed_ms, 1800.0);
    check_pilots(n.get(), 5.0);
    EXPECT_DOUBLE_EQ(n->pilot.gap_elapsed_ms, 0.0);
}

TEST(PilotStrip, PilotsAreSkippedOnlyOnceTheSymbolAfterThemIsIn)
{
    modem_ptr m = locked_modem(MOVRA_MODEM_FEC_RS_4_2, 3, 2, 30);
    movra_modem_t *st = m.get();
    for (uint64_t i = 0; i < 40; ++i)
        st->symbols.raw[43 + i] = (uint8_t)(i % 16);
    // Block of 16, pilots at raw 59 and 60 (marked 99 so they would show).
    st->symbols.raw[43 + 16] = 99;
    st->symbols.raw[43 + 17] = 99;

    const struct {
        uint64_t raw_count, stripped;
    } steps[] = {{43, 0}, {43 + 16, 16}, {43 + 18, 16}, {43 + 19, 17}, {43 + 22, 20}};
    for (const auto &step : steps) {
        st->track.raw_count = step.raw_count;
        strip_pilots(st);
        EXPECT_EQ(st->track.stripped_count, step.stripped) << "raw " << step.raw_count;
    }
    for (uint64_t i = 0; i < st->track.stripped_count; ++i)
        EXPECT_NE(st->symbols.stripped[i], 99) << i;
}

TEST(FecTimeFactor, TableByKind)
{
    const double want[] = {0.01, 0.01, 0.25, 0.35, 0.25, 0.4, 0.2, 0.0};
    for (unsigned k = 0; k < 8; ++k)
        EXPECT_DOUBLE_EQ(fec_time_factor(k), want[k]) << k;
}

TEST(FrameEvent, SymbolErrorRatioCountsPayloadDifferencesAndSaysWhenUnmeasured)
{
    modem_ptr m = locked_modem(MOVRA_MODEM_FEC_RS_4_2, 3, 2, 20);
    movra_modem_t *st = m.get();
    for (size_t i = 0; i < 20; ++i)
        st->frame_bytes[i] = (uint8_t)(i * 37);
    const uint8_t mode[4] = {1, MOVRA_MODEM_FEC_RS_4_2, 3, 2};

    // Nothing received beyond the header: no ratio can be given.
    size_t n = 0;
    st->track.raw_count = 43;
    EXPECT_EQ(measure_symbol_error_ratio(st, mode, 20, &n), -1.0);
    EXPECT_GT(n, 43u);

    // The received stream equals the rebuilt one except for 3 symbols.
    measure_symbol_error_ratio(st, mode, 20, &n);
    std::memcpy(st->symbols.raw, st->symbols.rebuilt, n);
    st->track.raw_count = n;
    st->symbols.raw[50] ^= 1;
    st->symbols.raw[60] ^= 1;
    st->symbols.raw[n - 1] ^= 1;
    EXPECT_DOUBLE_EQ(measure_symbol_error_ratio(st, mode, 20, &n), 3.0 / (double)(n - 43));
}

} // namespace
