/* Symbol-timing tracker: follows symbol position, length and frequency offset through a
 * payload by re-timing on every pilot pair, with an early-late nudge on strong symbols. */
#include "demod/timing_tracker.h"

#include "air/tone_measure.h"
#include "air/tone_plan.h"
#include "dsp/numeric.h"

#include <cmath>

namespace movra_modem_internal {

namespace {

static const double RATE_LIMIT = 0.04;          /* symbol length within nominal +-4 % */
static const double MAX_OFFSET_HZ = 50.0;
static const double SEARCH_START_SYMBOLS = 2.0; /* first search half-range */
static const double SEARCH_WIDEN_SYMBOLS = 4.0; /* added after every failed re-time */
static const double SEARCH_MAX_SYMBOLS = 12.0;
static const double SEARCH_STEPS_PER_SYMBOL = 128.0;
static const double WEAK_PILOT_FRACTION = 0.1;  /* 10 dB below the smoothed pilot energy */
static const double PILOT_ENERGY_WEIGHT = 0.2;
static const double OFFSET_SEARCH_HZ = 5.0;
static const double OFFSET_WEIGHT = 0.25;
static const double EARLY_LATE_MIN_RATIO_DB = 12.0;
static const double EARLY_LATE_DEAD_ZONE = 0.5;
static const double EARLY_LATE_GAIN = 0.01;
static const double LOOP_TOLERANCE = 1e-9;
/* A single tone's recursion waits on itself: one of its samples costs about what six tones
 * measured side by side cost per sample. */
static const double SINGLE_TONE_WORK = 6.0;

static double clamp(double x, double lo, double hi)
{
    return x < lo ? lo : (x > hi ? hi : x);
}

/* Goertzel power of one logical tone over `len` samples at `pos`, at the tracker's
 * offset (or the given one) and frequency scale. */
static double tone_power(const timing_tracker_t *tr, const float *samples, int64_t pos,
                         size_t len, unsigned tone, double offset_hz)
{
    return tone_power_at(samples + pos, len, tr->rate, tone, tr->band, offset_hz, tr->freq_scale);
}

/* Energy of a pilot pair: high marker over n samples at q, low marker at q + m. The caller
 * has checked 0 <= q and n + m <= fill - q. */
static double pair_energy(const timing_tracker_t *tr, const float *samples, int64_t q, size_t n,
                          size_t m, double offset_hz)
{
    return tone_power(tr, samples, q, n, marker_tone_high(tr->band), offset_hz) +
           tone_power(tr, samples, q + (int64_t)m, n, marker_tone_low(tr->band), offset_hz);
}

static int pair_fits(int64_t q, size_t n, size_t m, size_t fill)
{
    if (q < 0 || n + m > fill)
        return 0;
    return (uint64_t)q <= fill - n - m;
}

struct pilot_search_t {
    double best_energy;
    double best_delta;
};

/* Tries the pair positions from the retime record's next one on, keeping the best in it;
 * 0 when the work ran out first, else 1. */
static int search_pilot_pair(const timing_tracker_t *tr, const float *samples, size_t fill,
                             int64_t p, double range, size_t n, size_t m, int64_t *work,
                             tracker_retime_t *search)
{
    double step = tr->nominal_len / SEARCH_STEPS_PER_SYMBOL;
    if (!(step > 0.0))
        return 1;
    int64_t cost = (int64_t)((double)(2 * n) * SINGLE_TONE_WORK);
    for (int64_t i = search->next_step;; ++i) {
        double delta = -range + (double)i * step;
        if (delta > range + LOOP_TOLERANCE)
            break;
        int64_t q = p + trunc_to_i64(delta + 0.5);
        if (!pair_fits(q, n, m, fill))
            continue;
        if (*work <= 0) {
            search->next_step = i;
            return 0;
        }
        *work -= cost;
        double e = pair_energy(tr, samples, q, n, m, tr->offset_hz);
        if (e > search->best_energy) {
            search->best_energy = e;
            search->best_delta = delta;
        }
    }
    return 1;
}

/* Moves the offset a quarter of the way towards the best of +-5 Hz around it. */
static void refine_offset(timing_tracker_t *tr, const float *samples, size_t fill, double centre,
                          size_t n, size_t m)
{
    int64_t q = trunc_to_i64(centre + 0.5);
    if (!pair_fits(q, n, m, fill))
        return;
    double best = -1.0;
    double best_offset = tr->offset_hz;
    for (int k = -(int)OFFSET_SEARCH_HZ; k <= (int)OFFSET_SEARCH_HZ; ++k) {
        double off = tr->offset_hz + (double)k;
        double e = pair_energy(tr, samples, q, n, m, off);
        if (e > best) {
            best = e;
            best_offset = off;
        }
    }
    tr->offset_hz += OFFSET_WEIGHT * (best_offset - tr->offset_hz);
    tr->offset_hz = clamp(tr->offset_hz, -MAX_OFFSET_HZ, MAX_OFFSET_HZ);
}

static void apply_timing_error(timing_tracker_t *tr, double delta, double centre)
{
    double nominal = tr->nominal_len;
    double jump = 0.5 * tr->symbol_len;
    double far = 0.1 * (double)tr->rate < 2.0 * tr->symbol_len ? 0.1 * (double)tr->rate
                                                               : 2.0 * tr->symbol_len;
    if (far > jump)
        jump = far;
    int since = tr->symbols_since_retime;
    if (std::fabs(delta) > jump) {
        // Lost track: the pilot is far from where it was expected. Take the length measured
        // between the two pilot pairs if it is plausible, and restart from the pilot.
        if (since > 0) {
            double measured = (centre - tr->last_retime_position) / (double)since;
            if (measured > nominal * (1.0 - RATE_LIMIT) && measured < nominal * (1.0 + RATE_LIMIT)) {
                tr->symbol_len = measured;
                tracker_clamp_rate(tr);
            }
        }
        tr->position = centre;
        return;
    }
    if (std::fabs(delta) > 0.25 * nominal)
        tr->position += 0.5 * delta;
    if (since > 0) {
        double drift = clamp(delta / (double)since, -RATE_LIMIT * nominal, RATE_LIMIT * nominal);
        if (std::fabs(drift) > 0.002 * nominal) {
            tr->symbol_len += 0.1 * drift;
            tracker_clamp_rate(tr);
        }
    }
}

} // namespace

void tracker_init(timing_tracker_t *tracker, double position, double symbol_len, double offset_hz,
                  double freq_scale, unsigned band, uint32_t rate)
{
    if (!tracker)
        return;
    tracker->position = position;
    tracker->symbol_len = symbol_len;
    tracker->nominal_len = symbol_len;
    tracker->offset_hz = offset_hz;
    tracker->freq_scale = freq_scale;
    tracker->band = band;
    tracker->rate = rate;
    tracker->tone_count = movra_modem_band_tone_count(band);
    tracker->symbols_since_retime = 0;
    tracker->pilot_energy = -1.0;
    tracker->failed_retimes = 0;
    tracker->last_retime_position = position;
}

void tracker_advance(timing_tracker_t *tracker)
{
    if (!tracker)
        return;
    tracker->position += tracker->symbol_len;
    tracker->symbols_since_retime += 1;
}

void tracker_clamp_rate(timing_tracker_t *tracker)
{
    if (!tracker)
        return;
    double nominal = tracker->nominal_len;
    tracker->symbol_len =
        clamp(tracker->symbol_len, nominal * (1.0 - RATE_LIMIT), nominal * (1.0 + RATE_LIMIT));
}

static double search_range_symbols(const timing_tracker_t *tr)
{
    double widen = SEARCH_START_SYMBOLS + SEARCH_WIDEN_SYMBOLS * (double)tr->failed_retimes;
    return widen < SEARCH_MAX_SYMBOLS ? widen : SEARCH_MAX_SYMBOLS;
}

int tracker_update(timing_tracker_t *tracker, const float *samples, size_t fill)
{
    tracker_retime_t retime;
    int64_t work = INT64_MAX;
    return tracker_update_resume(tracker, samples, fill, &work, &retime) == TRACKER_RETIME_WAIT;
}

int tracker_update_resume(timing_tracker_t *tracker, const float *samples, size_t fill,
                          int64_t *work, tracker_retime_t *retime)
{
    if (!tracker || !samples)
        return TRACKER_RETIME_DONE;
    timing_tracker_t *tr = tracker;
    double nominal = tr->nominal_len;
    int64_t n_len = round_half_up(nominal);
    int64_t m_len = round_half_up(tr->symbol_len);
    if (n_len <= 0 || m_len <= 0) {
        tr->failed_retimes += 1;
        return TRACKER_RETIME_DONE;
    }
    size_t n = (size_t)n_len, m = (size_t)m_len;
    int64_t p = trunc_to_i64(tr->position + 0.5);
    double range = search_range_symbols(tr) * nominal;

    if (!pair_fits(p, n, m, fill)) {
        tr->failed_retimes += 1;
        return TRACKER_RETIME_DONE;
    }
    if ((double)p + range + (double)m + (double)n > (double)fill)
        return TRACKER_RETIME_WAIT;

    /* Nothing above depends on the search's progress, so a resumed call gets here again. */
    if (!search_pilot_pair(tr, samples, fill, p, range, n, m, work, retime))
        return TRACKER_RETIME_PAUSED;
    pilot_search_t found = {retime->best_energy, retime->best_delta};
    *retime = tracker_retime_t{};
    if (found.best_energy < 0.0 ||
        (tr->pilot_energy > 0.0 && found.best_energy < WEAK_PILOT_FRACTION * tr->pilot_energy)) {
        tr->failed_retimes += 1;
        return TRACKER_RETIME_DONE;
    }
    if (tr->pilot_energy < 0.0)
        tr->pilot_energy = found.best_energy;
    else
        tr->pilot_energy += PILOT_ENERGY_WEIGHT * (found.best_energy - tr->pilot_energy);
    tr->failed_retimes = 0;

    double centre = tr->position + found.best_delta;
    refine_offset(tr, samples, fill, centre, n, m);
    *work -= (int64_t)((2.0 * OFFSET_SEARCH_HZ + 1.0) * (double)(2 * n) * SINGLE_TONE_WORK);
    apply_timing_error(tr, found.best_delta, centre);
    tr->last_retime_position = centre;
    tr->symbols_since_retime = 0;
    return TRACKER_RETIME_DONE;
}

void tracker_early_late(timing_tracker_t *tracker, const float *samples, size_t fill,
                        unsigned tone, double ratio_db)
{
    if (!tracker || !samples || !(ratio_db >= EARLY_LATE_MIN_RATIO_DB))
        return;
    timing_tracker_t *tr = tracker;
    int64_t g = trunc_to_i64(0.25 * tr->symbol_len + 0.5);
    int64_t n_len = round_half_up(tr->nominal_len);
    int64_t p = trunc_to_i64(tr->position + 0.5);
    if (g < 1 || n_len <= 0 || p - g < 0)
        return;
    size_t n = (size_t)n_len;
    if (n > fill || (uint64_t)(p + g) > fill - n)
        return;
    double early = tone_power(tr, samples, p - g, n, tone, tr->offset_hz);
    double late = tone_power(tr, samples, p + g, n, tone, tr->offset_hz);
    double sum = early + late;
    if (!(sum > 0.0))
        return;
    double diff = (late - early) / sum;
    if (diff > EARLY_LATE_DEAD_ZONE || diff < -EARLY_LATE_DEAD_ZONE)
        tr->position += EARLY_LATE_GAIN * diff * (double)g;
}

} // namespace movra_modem_internal
