/* Squelch on the smoothed tone-ratio level: noise-floor tracking, open and close holds,
 * and the operator's floor controls. */
#ifndef MOVRA_MODEM_SQUELCH_H
#define MOVRA_MODEM_SQUELCH_H

#include "movra_modem.h"

namespace movra_modem_internal {

static const double SQUELCH_OPEN_DB = 6.0;   /* above the floor, plus the operator's trim */
static const double SQUELCH_CLOSE_DB = 3.0;  /* above the floor */
static const double SQUELCH_OPEN_HOLD_S = 0.4;
static const double SQUELCH_CLOSE_HOLD_S = 1.5;
static const double SQUELCH_MIN_FLOOR_DB = 2.0;

/* The receiver's level and squelch: the smoothed tone-ratio level, the squelch on it and the
 * operator's trim of the open threshold. Value-initialised: no level, no floor, closed, no
 * trim. Kept across receiver resets, so a calibration survives them. */
struct rx_squelch_t {
    movra_modem_level_avg_t level;
    movra_modem_squelch_t state;
    double trim_db;
};

/* One status step of the receiver: folds the carrier ratio into the level with weight
 * `alpha`, then steps the squelch over `elapsed_s` seconds at the trimmed open threshold.
 * Returns the open flag; the smoothed level goes to *level_db. */
int rx_squelch_step(rx_squelch_t *squelch, double ratio_db, double alpha, double elapsed_s,
                    double *level_db);

/* Sets the floor (at least 2 dB) when the value is finite; always sets the calibrated
 * flag and clears both hold timers. The open state is kept. */
void squelch_set_floor(movra_modem_squelch_t *squelch, double floor_db, int calibrated);

/* One squelch step with the level x after `elapsed_s` seconds; returns the open flag. */
int squelch_update(movra_modem_squelch_t *squelch, double level_db, double elapsed_s,
                   double open_threshold_db, double close_threshold_db, double open_hold_s,
                   double close_hold_s);

/* Freezes the floor at the current smoothed level (0 before any level, i.e. the minimum). */
void squelch_calibrate(movra_modem_squelch_t *squelch, const movra_modem_level_avg_t *level);

/* Lets a calibrated floor track again from where it is. */
void squelch_reset_calibration(movra_modem_squelch_t *squelch);

/* Reports the floor (when known), the smoothed level (when measured) and the calibrated
 * flag; each out pointer may be null. Returns 1 when a floor is known. */
int squelch_report(const movra_modem_squelch_t *squelch, const movra_modem_level_avg_t *level,
                   double *floor_db, double *level_db, int *calibrated);

} // namespace movra_modem_internal

#endif
