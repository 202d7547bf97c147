/* Squelch on the smoothed tone-ratio level: noise-floor tracking, open and close holds,
 * the operator's floor controls and the receiver's level-and-squelch step. */
#include "receive/squelch.h"

#include "receive/level_average.h"

#include <cmath>
#include <cstring>

namespace movra_modem_internal {

namespace {

// Keeps a noise floor in dB and an open/closed state on the excess of the level over it. Until a
// floor is known, levels are ignored for the warm-up time below, then the floor starts at the
// current level. While closed and not calibrated, the floor follows the level, slowly upward and
// quickly downward. Opening and closing use different thresholds and each needs an unbroken hold.
// Calibration stops the floor from tracking until it is reset. rx_squelch_step smooths the ratio
// first and supplies the fixed thresholds, with the trim added to the open one only.
static const double WARMUP_S = 1.0;
static const double FLOOR_RISE_TC_S = 10.0; /* slow upward: a long signal must not lift it */
static const double FLOOR_FALL_TC_S = 0.2;  /* quick downward: quiet moments set the floor */

// Example with a 0.1 s step: a level above the floor gets weight 1 - exp(-0.01) ≈ 0.01, one below
// it 1 - exp(-0.5) ≈ 0.39. A step of zero gives k = 0 and leaves the floor unchanged; the clamp
// keeps k within [0, 1].
static void track_floor(movra_modem_squelch_t *sq, double x, double t)
{
    double tc = x > sq->floor_db ? FLOOR_RISE_TC_S : FLOOR_FALL_TC_S;
    double k = 1.0 - std::exp(-t / tc);
    if (k < 0.0)
        k = 0.0;
    else if (k > 1.0)
        k = 1.0;
    sq->floor_db = k * x + (1.0 - k) * sq->floor_db;
}

// Any step below the threshold restarts the open timer, so the hold needs an unbroken run; with a
// 0.4 s hold and 0.25 s steps it opens on the second step (500 ms ≥ 400 ms). Opening clears both
// timers.
static void step_closed(movra_modem_squelch_t *sq, double excess, double t, double threshold,
                        double hold_s)
{
    if (excess < threshold) {
        sq->open_timer_ms = 0.0;
        return;
    }
    sq->open_timer_ms += 1000.0 * t;
    if (sq->open_timer_ms >= 1000.0 * hold_s) {
        sq->open = 1;
        sq->open_timer_ms = 0.0;
        sq->close_timer_ms = 0.0;
        sq->warmup_s = 0.0;
    }
}

// Mirror of step_closed: any step at or above the close threshold restarts the close timer, and
// only an unbroken run below it lasting the hold closes.
static void step_open(movra_modem_squelch_t *sq, double excess, double t, double threshold,
                      double hold_s)
{
    if (excess >= threshold) {
        sq->close_timer_ms = 0.0;
        return;
    }
    sq->close_timer_ms += 1000.0 * t;
    if (sq->close_timer_ms >= 1000.0 * hold_s) {
        sq->open = 0;
        sq->open_timer_ms = 0.0;
        sq->close_timer_ms = 0.0;
    }
}

} // namespace

void squelch_set_floor(movra_modem_squelch_t *squelch, double floor_db, int calibrated)
{
    if (!squelch)
        return;
    if (std::isfinite(floor_db)) {
        squelch->floor_db = floor_db > SQUELCH_MIN_FLOOR_DB ? floor_db : SQUELCH_MIN_FLOOR_DB;
        squelch->floor_known = 1;
        squelch->warmup_s = WARMUP_S;
    }
    squelch->calibrated = calibrated;
    squelch->open_timer_ms = 0.0;
    squelch->close_timer_ms = 0.0;
}

// A non-finite level changes no state and returns the current flag; a negative elapsed time counts
// as zero.
int squelch_update(movra_modem_squelch_t *squelch, double level_db, double elapsed_s,
                   double open_threshold_db, double close_threshold_db, double open_hold_s,
                   double close_hold_s)
{
    if (!squelch)
        return 0;
    if (!std::isfinite(level_db))
        return squelch->open;
    double t = elapsed_s > 0.0 ? elapsed_s : 0.0;
    if (!squelch->floor_known) {
        squelch->warmup_s += t;
        if (squelch->warmup_s < WARMUP_S)
            return squelch->open;
        squelch->floor_db = level_db;
        squelch->floor_known = 1;
    }
    // The floor tracks only while closed, so a signal that has opened the squelch does not raise
    // its own reference.
    if (!squelch->open && !squelch->calibrated)
        track_floor(squelch, level_db, t);
    // The minimum is applied after tracking, so the excess is always measured from at least
    // SQUELCH_MIN_FLOOR_DB.
    if (squelch->floor_db < SQUELCH_MIN_FLOOR_DB)
        squelch->floor_db = SQUELCH_MIN_FLOOR_DB;
    double excess = level_db - squelch->floor_db;
    if (!squelch->open)
        step_closed(squelch, excess, t, open_threshold_db, open_hold_s);
    else
        step_open(squelch, excess, t, close_threshold_db, close_hold_s);
    return squelch->open;
}

// Without a measured level the value 0 is raised to SQUELCH_MIN_FLOOR_DB by squelch_set_floor.
void squelch_calibrate(movra_modem_squelch_t *squelch, const movra_modem_level_avg_t *level)
{
    double value = (level && level->initialised) ? level->value : 0.0;
    squelch_set_floor(squelch, value, 1);
}

void squelch_reset_calibration(movra_modem_squelch_t *squelch)
{
    if (!squelch)
        return;
    // Setting the known floor again with calibrated 0 also clears both hold timers; with no floor
    // only the flag changes.
    if (squelch->floor_known)
        squelch_set_floor(squelch, squelch->floor_db, 0);
    else
        squelch->calibrated = 0;
}

int squelch_report(const movra_modem_squelch_t *squelch, const movra_modem_level_avg_t *level,
                   double *floor_db, double *level_db, int *calibrated)
{
    if (!squelch)
        return 0;
    // Outputs whose value is unknown are left as the caller set them.
    if (floor_db && squelch->floor_known)
        *floor_db = squelch->floor_db;
    if (level_db && level && level->initialised)
        *level_db = level->value;
    if (calibrated)
        *calibrated = squelch->calibrated;
    return squelch->floor_known ? 1 : 0;
}

int rx_squelch_step(rx_squelch_t *squelch, double ratio_db, double alpha, double elapsed_s,
                    double *level_db)
{
    double level = ema_update(&squelch->level, ratio_db, alpha);
    *level_db = level;
    return squelch_update(&squelch->state, level, elapsed_s, SQUELCH_OPEN_DB + squelch->trim_db,
                          SQUELCH_CLOSE_DB, SQUELCH_OPEN_HOLD_S, SQUELCH_CLOSE_HOLD_S);
}

} // namespace movra_modem_internal

using namespace movra_modem_internal;

int movra_modem_at_least(double a, double b)
{
    return a >= b ? 1 : 0;
}

// Zeroing leaves the squelch closed, with no floor, no calibration and no warm-up time counted.
void movra_modem_squelch_init(movra_modem_squelch_t *squelch)
{
    if (squelch)
        std::memset(squelch, 0, sizeof *squelch);
}
