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

/* Work of the next tracker_update at most, in tone-samples (of tones measured side by side):
 * the pair search over its range and the offset refinement. */
uint64_t tracker_update_work(const timing_tracker_t *tracker);

/* Nudges the position towards the decided tone's energy centre on a strong data symbol;
 * call before tracker_advance. */
void tracker_early_late(timing_tracker_t *tracker, const float *samples, size_t fill,
                        unsigned tone, double ratio_db);

} // namespace movra_modem_internal

#endif
