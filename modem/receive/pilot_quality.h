/* Pilot quality of the locked frame: the smoothed pilot margin, the runs of good and missed
 * pilot checks the frame is judged by, and the budget of time without good pilots. */
#ifndef MOVRA_MODEM_PILOT_QUALITY_H
#define MOVRA_MODEM_PILOT_QUALITY_H

namespace movra_modem_internal {

/* Value-initialised at every frame start: nothing checked yet, no gap budget. */
struct pilot_quality_t {
    double margin_avg = 0.0;
    int margin_avg_initialised = 0;
    int seen = 0;       /* two good checks in a row have been seen */
    int good_run = 0;   /* good checks in a row */
    int miss = 0;       /* bad checks in a row since seen */
    int never = 0;      /* bad checks before seen */
    double margin_db = 0.0; /* the margin last shown (status and receive-debug snapshot) */
    int strong = 0;     /* a check reached the strong margin */
    int checks = 0;
    double gap_budget_ms = 0.0; /* 0: no budget */
    double gap_elapsed_ms = 0.0;
    int gap_good_run = 0;
    int gap_exceeded = 0;
};

/* Starts the gap budget of a frame: `budget_ms` of bad pilots before it fails. */
void pilot_quality_plan_gap(pilot_quality_t *quality, double budget_ms);

/* Folds in the margin of one pilot check of a frame whose payload symbols last `symbol_ms`. */
void pilot_quality_update(pilot_quality_t *quality, double margin_db, unsigned symbol_ms);

/* Sets the margin shown until the next check or status step. */
void pilot_quality_show_margin(pilot_quality_t *quality, double margin_db);

} // namespace movra_modem_internal

#endif
