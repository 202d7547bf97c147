/* Symbol-timing tracker: follows symbol position, length and frequency offset through a
 * payload by re-timing on every pilot pair, with an early-late nudge on strong symbols. */
#ifndef MOVRA_MODEM_TIMING_TRACKER_H
#define MOVRA_MODEM_TIMING_TRACKER_H

#include <cstddef>
#include <cstdint>

namespace movra_modem_internal {

struct timing_tracker_t {
    double position;         /* sample position of the start of the next symbol */
    double symbol_len;       /* current symbol length in samples */
    double nominal_len;      /* symbol length the tracker started with */
    double offset_hz;        /* frequency offset */
    double freq_scale;       /* multiplier of nominal tone frequencies */
    unsigned band;
    uint32_t rate;
    unsigned tone_count;
    int symbols_since_retime;
    double pilot_energy;     /* smoothed energy of accepted pilot pairs; -1 while none */
    int failed_retimes;      /* re-times in a row that found nothing acceptable */
    double last_retime_position;
};

void tracker_init(timing_tracker_t *tracker, double position, double symbol_len, double offset_hz,
                  double freq_scale, unsigned band, uint32_t rate);
void tracker_advance(timing_tracker_t *tracker);
void tracker_clamp_rate(timing_tracker_t *tracker);

/* Re-times on the pilot pair expected at the tracker's position. Returns 1 when the
 * search needs samples beyond `fill` (call again later), else 0. */
int tracker_update(timing_tracker_t *tracker, const float *samples, size_t fill);

/* Where a re-time run a slice at a time stands. Value-initialised: not started. */
struct tracker_retime_t {
    int64_t next_step = 0; /* the pair search's next trial position */
    double best_energy = -1.0;
    double best_delta = 0.0;
};

/* What tracker_update_resume stopped at. */
enum tracker_retime_result {
    TRACKER_RETIME_DONE = 0,   /* the re-time is over (with or without a new timing) */
    TRACKER_RETIME_WAIT = 1,   /* its search needs samples beyond `fill` */
    TRACKER_RETIME_PAUSED = 2  /* the work ran out; call again with the same samples */
};

/* tracker_update run a slice at a time: tries the pair search's positions from where `retime`
 * stands while `*work` is above zero, taking each one's work (in tone-samples of tones
 * measured side by side) from it. The tracker is changed only once the re-time is over, and
 * then exactly as tracker_update would change it; `retime` is then value-initialised again. */
int tracker_update_resume(timing_tracker_t *tracker, const float *samples, size_t fill,
                          int64_t *work, tracker_retime_t *retime);

/* Nudges the position towards the decided tone's energy centre on a strong data symbol;
 * call before tracker_advance. */
void tracker_early_late(timing_tracker_t *tracker, const float *samples, size_t fill,
                        unsigned tone, double ratio_db);

} // namespace movra_modem_internal

#endif
