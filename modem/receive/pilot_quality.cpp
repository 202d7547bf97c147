/* Pilot quality of the locked frame: margin smoothing, good and missed runs, strong pilots
 * and the gap budget. */
#include "receive/pilot_quality.h"

namespace movra_modem_internal {

namespace {

static const double GOOD_PILOT_DB = 3.0;
static const double STRONG_PILOT_DB = 8.0;
static const int GOOD_RUN_FOR_SEEN = 2;
static const double GAP_SYMBOLS_PER_BLOCK = 18.0;

static void update_runs(pilot_quality_t *q, bool good)
{
    if (good) {
        q->good_run += 1;
        q->miss = 0;
        if (q->good_run >= GOOD_RUN_FOR_SEEN) {
            // Two good checks in a row clear the count of bad checks before seen; miss was already
            // zeroed by the good check.
            q->seen = 1;
            q->never = 0;
        }
    } else {
        q->good_run = 0;
        if (q->seen)
            q->miss += 1;
        else
            q->never += 1;
    }
}

static void update_gap(pilot_quality_t *q, bool good, unsigned symbol_ms)
{
    // A budget that is zero, negative or NaN turns the check off, and once exceeded the flag stays
    // set until the next plan.
    if (!(q->gap_budget_ms > 0.0) || q->gap_exceeded)
        return;
    if (!good) {
        q->gap_good_run = 0;
        // Each bad check charges 18 payload symbol times, for example 1800 ms at 100 ms symbols.
        q->gap_elapsed_ms += GAP_SYMBOLS_PER_BLOCK * (double)symbol_ms;
        if (q->gap_elapsed_ms > q->gap_budget_ms)
            q->gap_exceeded = 1;
    } else {
        q->gap_good_run += 1;
        // Only two good checks in a row clear the gap; a lone good check between bad ones leaves
        // it counting.
        if (q->gap_good_run >= 2)
            q->gap_elapsed_ms = 0.0;
    }
}

} // namespace

void pilot_quality_plan_gap(pilot_quality_t *quality, double budget_ms)
{
    quality->gap_budget_ms = budget_ms;
    quality->gap_elapsed_ms = 0.0;
    quality->gap_good_run = 0;
    quality->gap_exceeded = 0;
}

void pilot_quality_update(pilot_quality_t *quality, double margin_db, unsigned symbol_ms)
{
    if (!quality->margin_avg_initialised) {
        quality->margin_avg = margin_db;
        quality->margin_avg_initialised = 1;
    } else {
        // The average moves a third of the way toward the new margin: from 6 with a margin of 0,
        // it becomes 4.
        quality->margin_avg += (margin_db - quality->margin_avg) / 3.0;
    }
    quality->margin_db = quality->margin_avg;

    // Good and strong are judged on the raw margin, not on the smoothed one.
    bool good = margin_db >= GOOD_PILOT_DB;
    update_runs(quality, good);
    quality->checks += 1;
    if (margin_db >= STRONG_PILOT_DB)
        quality->strong = 1;
    update_gap(quality, good, symbol_ms);
}

void pilot_quality_show_margin(pilot_quality_t *quality, double margin_db)
{
    quality->margin_db = margin_db;
}

} // namespace movra_modem_internal
