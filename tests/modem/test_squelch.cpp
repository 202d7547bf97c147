// Level average and squelch: warm-up, floor tracking, open and close holds, floor controls.
#include "receive/level_average.h"
#include "receive/squelch.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

using namespace movra_modem_internal;

namespace {

const double NaN = std::numeric_limits<double>::quiet_NaN();

// Applies one update of t seconds at level dB with the library's default thresholds and holds.
// trim raises only the open threshold; the close threshold is left as is.
int step(movra_modem_squelch_t *sq, double level, double t, double trim = 0.0)
{
    return squelch_update(sq, level, t, SQUELCH_OPEN_DB + trim, SQUELCH_CLOSE_DB,
                          SQUELCH_OPEN_HOLD_S, SQUELCH_CLOSE_HOLD_S);
}

movra_modem_squelch_t fresh()
{
    movra_modem_squelch_t sq;
    // Filling with 0x5a first means every field read afterwards must have been set by
    // movra_modem_squelch_init, not left zero by chance.
    std::memset(&sq, 0x5a, sizeof sq);
    movra_modem_squelch_init(&sq);
    return sq;
}

} // namespace

TEST(LevelAverage, FirstValueThenWeighted)
{
    // Reset clears the initialised flag. The first finite value is then taken whole, and later
    // ones move by alpha: 10 + 0.25 x (20 - 10) = 12.5.
    movra_modem_level_avg_t avg = {7.0, 1};
    movra_modem_ema_reset(&avg);
    EXPECT_EQ(avg.initialised, 0);
    EXPECT_EQ(ema_update(&avg, NaN, 0.5), 0.0); // nothing stored yet
    EXPECT_EQ(avg.initialised, 0);
    EXPECT_EQ(ema_update(&avg, 10.0, 0.5), 10.0);
    EXPECT_EQ(ema_update(&avg, 20.0, 0.25), 12.5);
    // Non-finite input is skipped and the current average returned. alpha is clamped into 0..1,
    // and a null average passes the value straight through.
    EXPECT_EQ(ema_update(&avg, std::numeric_limits<double>::infinity(), 0.5), 12.5);
    EXPECT_EQ(ema_update(&avg, 0.0, 3.0), 0.0);  // alpha clamped to 1
    EXPECT_EQ(ema_update(&avg, 50.0, -1.0), 0.0); // alpha clamped to 0
    EXPECT_EQ(ema_update(nullptr, 4.5, 0.5), 4.5);
    // at_least is inclusive, so equal values count.
    EXPECT_EQ(movra_modem_at_least(3.0, 3.0), 1);
    EXPECT_EQ(movra_modem_at_least(2.9, 3.0), 0);
}

TEST(Squelch, WarmUpNeverOpensAndSetsFloorToLastLevel)
{
    movra_modem_squelch_t sq = fresh();
    EXPECT_EQ(sq.floor_known, 0);
    // Loud from the start: the first second only warms up.
    EXPECT_EQ(step(&sq, 30.0, 0.25), 0);
    EXPECT_EQ(step(&sq, 30.0, 0.25), 0);
    EXPECT_EQ(step(&sq, 30.0, 0.25), 0);
    EXPECT_EQ(sq.floor_known, 0);
    EXPECT_EQ(sq.open_timer_ms, 0.0);
    EXPECT_EQ(step(&sq, 9.0, 0.25), 0);
    EXPECT_EQ(sq.floor_known, 1);
    EXPECT_DOUBLE_EQ(sq.floor_db, 9.0);
}

TEST(Squelch, OpensOnFourthTenthOfASecond)
{
    for (int calibrated = 0; calibrated <= 1; ++calibrated) {
        SCOPED_TRACE(calibrated);
        movra_modem_squelch_t sq = fresh();
        // Setting a floor ends the warm-up at once, whether calibrated or not.
        squelch_set_floor(&sq, 4.0, calibrated);
        EXPECT_EQ(step(&sq, 14.0, 0.1), 0);
        EXPECT_EQ(step(&sq, 14.0, 0.1), 0);
        EXPECT_EQ(step(&sq, 14.0, 0.1), 0);
        // Level 14 is 10 dB above the floor of 4, over the open threshold. Four 0.1 s steps reach
        // the 0.4 s hold, and the timer resets when the squelch opens.
        EXPECT_EQ(step(&sq, 14.0, 0.1), 1);
        EXPECT_EQ(sq.open_timer_ms, 0.0);
        // The uncalibrated floor moves on every step, the opening one included. Four 0.1 s steps
        // with a 10 s constant give 4 + 10 x (1 - e^-0.04).
        EXPECT_EQ(sq.warmup_s, 0.0);
        // An uncalibrated floor crept up towards the level (10 s constant) but stays below.
        if (calibrated)
            EXPECT_EQ(sq.floor_db, 4.0);
        else
            EXPECT_NEAR(sq.floor_db, 4.0 + 10.0 * (1.0 - std::exp(-0.04)), 1e-9);
    }
}

TEST(Squelch, DipResetsOpenTimerAndTrimRaisesThreshold)
{
    movra_modem_squelch_t sq = fresh();
    squelch_set_floor(&sq, 4.0, 1);
    step(&sq, 14.0, 0.3);
    EXPECT_EQ(step(&sq, 9.0, 0.05), 0); // 5 dB: below the 6 dB threshold
    EXPECT_EQ(sq.open_timer_ms, 0.0);
    // The dip zeroed the timer, so the first 0.3 s no longer counts, and 0.3 s plus 0.1 s more are
    // needed to open.
    EXPECT_EQ(step(&sq, 14.0, 0.3), 0);
    EXPECT_EQ(step(&sq, 14.0, 0.1), 1);

    movra_modem_squelch_t trimmed = fresh();
    squelch_set_floor(&trimmed, 4.0, 1);
    EXPECT_EQ(step(&trimmed, 14.0, 1.0, 4.5), 0); // 10 dB < 6 + 4.5
    // 15 dB is 11 above the floor, over 10.5. One 0.4 s step opens at once, since it meets the
    // hold by itself.
    EXPECT_EQ(step(&trimmed, 15.0, 0.4, 4.5), 1);
}

TEST(Squelch, ClosesAfterHoldBelowCloseThresholdAndFloorHeldWhileOpen)
{
    movra_modem_squelch_t sq = fresh();
    squelch_set_floor(&sq, 4.0, 0);
    // One 0.4 s step at 20 dB opens straight away, and the uncalibrated floor has already crept a
    // little above 4.
    step(&sq, 20.0, 0.4);
    ASSERT_EQ(sq.open, 1);
    double floor = sq.floor_db;
    EXPECT_EQ(step(&sq, 8.0, 0.5), 1); // 3.4 dB above: stays open, timer untouched
    EXPECT_EQ(sq.close_timer_ms, 0.0);
    // Level 5 is less than 3 dB above the floor, so the close timer runs. Three 0.5 s steps reach
    // the 1.5 s hold, closing on the third and resetting the timer; the floor stays frozen while
    // the squelch is open.
    EXPECT_EQ(step(&sq, 5.0, 0.5), 1);
    EXPECT_EQ(step(&sq, 5.0, 0.5), 1);
    EXPECT_EQ(sq.floor_db, floor);
    EXPECT_EQ(step(&sq, 5.0, 0.5), 0); // 1.5 s below 3 dB
    EXPECT_EQ(sq.close_timer_ms, 0.0);
    // Closed again: the floor falls quickly (0.2 s constant) towards a quieter level.
    step(&sq, 3.0, 0.2);
    // 0.2 s at a 0.2 s constant leaves e^-1 of the gap between floor and level.
    EXPECT_NEAR(sq.floor_db, 3.0 + (floor - 3.0) * std::exp(-1.0), 1e-9);
}

TEST(Squelch, FloorNeverBelowMinimum)
{
    movra_modem_squelch_t sq = fresh();
    // A floor of 1 is raised to the 2 dB minimum, and tracking through warm-up at -5 dB stops at
    // that same minimum.
    squelch_set_floor(&sq, 1.0, 1);
    EXPECT_EQ(sq.floor_db, 2.0);
    EXPECT_EQ(sq.calibrated, 1);
    movra_modem_squelch_t tracked = fresh();
    for (int i = 0; i < 4; ++i)
        step(&tracked, -5.0, 0.25);
    EXPECT_EQ(tracked.floor_known, 1);
    EXPECT_EQ(tracked.floor_db, 2.0);
}

TEST(Squelch, NonFiniteInputIsIgnored)
{
    movra_modem_squelch_t sq = fresh();
    squelch_set_floor(&sq, 5.0, 0);
    step(&sq, 20.0, 0.2);
    movra_modem_squelch_t before = sq;
    // A NaN level returns 0 and leaves every byte of the state as it was, even with 0.2 s on the
    // open timer.
    EXPECT_EQ(step(&sq, NaN, 1.0), 0);
    EXPECT_EQ(std::memcmp(&sq, &before, sizeof sq), 0);
    // A NaN floor keeps the old floor, yet still marks the squelch calibrated and clears the open
    // timer.
    squelch_set_floor(&sq, NaN, 1);
    EXPECT_EQ(sq.floor_db, before.floor_db);
    EXPECT_EQ(sq.calibrated, 1);
    EXPECT_EQ(sq.open_timer_ms, 0.0);
    // A null squelch reports closed.
    EXPECT_EQ(squelch_update(nullptr, 10.0, 0.1, 6, 3, 0.4, 1.5), 0);
}

TEST(Squelch, CalibrateResetAndReport)
{
    movra_modem_squelch_t sq = fresh();
    movra_modem_level_avg_t level;
    movra_modem_ema_reset(&level);
    double floor = -1.0, lvl = -1.0;
    int calibrated = -1;
    // Without a floor, report returns 0 and writes only the calibrated flag; floor and level keep
    // their old values.
    EXPECT_EQ(squelch_report(&sq, &level, &floor, &lvl, &calibrated), 0);
    EXPECT_EQ(floor, -1.0); // not written without a floor
    EXPECT_EQ(lvl, -1.0);   // nor without a level
    EXPECT_EQ(calibrated, 0);

    squelch_calibrate(&sq, &level); // nothing measured yet: the minimum floor
    // Once a floor exists, report returns 1 and skips any null output.
    EXPECT_EQ(squelch_report(&sq, &level, &floor, nullptr, &calibrated), 1);
    EXPECT_EQ(floor, 2.0);
    EXPECT_EQ(calibrated, 1);

    ema_update(&level, 7.25, 1.0);
    // Calibrating with a measured level takes that level as the floor; alpha 1 makes the average
    // exactly 7.25.
    squelch_calibrate(&sq, &level);
    EXPECT_EQ(squelch_report(&sq, &level, &floor, &lvl, nullptr), 1);
    EXPECT_EQ(floor, 7.25);
    EXPECT_EQ(lvl, 7.25);

    // Resetting calibration clears the flag but keeps a known floor. On a state with no floor, the
    // floor stays unknown.
    squelch_reset_calibration(&sq);
    EXPECT_EQ(sq.calibrated, 0);
    EXPECT_EQ(sq.floor_db, 7.25);
    EXPECT_EQ(sq.floor_known, 1);

    movra_modem_squelch_t unknown = fresh();
    unknown.calibrated = 1;
    squelch_reset_calibration(&unknown);
    EXPECT_EQ(unknown.calibrated, 0);
    EXPECT_EQ(unknown.floor_known, 0);
}
