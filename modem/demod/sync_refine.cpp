/* The refinement of a sync candidate as a resumable sweep: for each clock scale the offset
 * in 5 Hz then 1 Hz steps and the timing in 1/16-symbol steps, then the timing narrowed
 * down to one sample around the winner. */
#include "demod/sync_refine.h"

#include "air/tone_plan.h"
#include "demod/sync_search.h"
#include "dsp/numeric.h"

namespace movra_modem_internal {

namespace {

static const int COARSE_STEPS = 2 * SYNC_COARSE_OFFSET_HZ / SYNC_COARSE_OFFSET_STEP_HZ;
static const int FINE_OFFSET_HZ = 5;
static const int FINE_STEPS = 2 * FINE_OFFSET_HZ;
static const size_t TIMING_STEPS_PER_SYMBOL = 16;
/* The narrowing shrinks its step by this factor per round, down to one sample. */
static const size_t TIMING_NARROWING = 4;

enum refine_phase {
    PHASE_START = 0,
    PHASE_SCALE,
    PHASE_COARSE,
    PHASE_FINE,
    PHASE_GRID,
    PHASE_NARROW_START,
    PHASE_NARROW_ROUND,
    PHASE_NARROW_POS,
    PHASE_DONE
};

struct refine_input {
    const float *samples;
    size_t fill;
    uint32_t rate;
    size_t nominal_len;
};

static size_t timing_step(size_t len)
{
    return len / TIMING_STEPS_PER_SYMBOL > 0 ? len / TIMING_STEPS_PER_SYMBOL : 1;
}

/* One correlation of the sweep, when work is left for it: its 16 symbols, one tone each. */
static bool correlate(const refine_input &in, int64_t *work, size_t pos, size_t len,
                      double offset, double freq_scale, double *out)
{
    if (*work <= 0)
        return false;
    *work -= (int64_t)(SYNC_SYMBOLS * len);
    *out = sync_correlation(in.samples, in.fill, in.rate, pos, len, offset, freq_scale);
    return true;
}

static void start_scale(const refine_input &in, sync_refine_progress_t *p)
{
    if (p->scale >= 3) {
        p->phase = PHASE_NARROW_START;
        return;
    }
    double s = SYNC_CLOCK_SCALES[p->scale];
    int64_t len = round_half_up((double)in.nominal_len * s);
    if (len <= 0) {
        ++p->scale;
        return;
    }
    p->symbol_len = (size_t)len;
    p->freq_scale = 1.0 / s;
    p->pick_score = -1.0;
    p->pick_offset = p->input_offset;
    p->index = 0;
    p->phase = PHASE_COARSE;
}

/* One offset of the current sweep (from `from` in `step` Hz over `steps` steps); false when
 * out of work. */
static bool sweep_offset(const refine_input &in, int64_t *work, sync_refine_progress_t *p,
                         double from, int steps, double step, int next_phase)
{
    if (p->index > steps) {
        p->index = 0;
        p->phase = next_phase;
        return true;
    }
    double off = from + (double)p->index * step;
    double c = 0.0;
    if (!correlate(in, work, p->origin, p->symbol_len, off, p->freq_scale, &c))
        return false;
    if (c > p->pick_score) {
        p->pick_score = c;
        p->pick_offset = off;
    }
    ++p->index;
    return true;
}

static void start_grid(sync_refine_progress_t *p)
{
    p->step = timing_step(p->symbol_len);
    p->best_pos = p->origin;
    p->best = -1.0;
    p->pos = p->origin > p->symbol_len ? p->origin - p->symbol_len : 0;
    p->phase = PHASE_GRID;
}

/* One position of the scale's timing grid, or the scale's end; false when out of work. */
static bool grid_step(const refine_input &in, int64_t *work, sync_refine_progress_t *p)
{
    if (!(p->pos <= p->origin + p->symbol_len &&
          sync_symbols_fit(in.fill, p->pos, in.nominal_len))) {
        if (p->best > p->score) {
            p->score = p->best;
            p->position = p->best_pos;
            p->offset_hz = p->pick_offset;
            p->clock_scale = SYNC_CLOCK_SCALES[p->scale];
        }
        ++p->scale;
        p->phase = PHASE_SCALE;
        return true;
    }
    double c = 0.0;
    if (!correlate(in, work, p->pos, p->symbol_len, p->pick_offset, p->freq_scale, &c))
        return false;
    if (c > p->best) {
        p->best = c;
        p->best_pos = p->pos;
    }
    p->pos += p->step;
    return true;
}

/* The grid alone leaves the start up to half a step (1/32 symbol) off, and a position that
 * no scale beat (a coarse hit on the symbol lattice) is off as much; the header windows and
 * the payload's fine timing want it within a few samples. */
static void start_narrowing(const refine_input &in, sync_refine_progress_t *p)
{
    int64_t len = round_half_up((double)in.nominal_len * p->clock_scale);
    if (len <= 0) {
        p->phase = PHASE_DONE;
        return;
    }
    p->symbol_len = (size_t)len;
    p->freq_scale = 1.0 / p->clock_scale;
    p->step = timing_step(p->symbol_len);
    p->phase = PHASE_NARROW_ROUND;
}

/* Each round searches +-step around the current best in steps of step / 4; only a strictly
 * greater correlation moves the position, so the result is never worse than the grid's. */
static void start_round(sync_refine_progress_t *p)
{
    if (p->step <= 1) {
        p->phase = PHASE_DONE;
        return;
    }
    p->sub = p->step / TIMING_NARROWING > 0 ? p->step / TIMING_NARROWING : 1;
    p->centre = p->position;
    p->pos = p->centre > p->step ? p->centre - p->step : 0;
    p->phase = PHASE_NARROW_POS;
}

static bool narrow_step(const refine_input &in, int64_t *work, sync_refine_progress_t *p)
{
    if (!(p->pos <= p->centre + p->step && sync_symbols_fit(in.fill, p->pos, in.nominal_len))) {
        p->step = p->sub;
        p->phase = PHASE_NARROW_ROUND;
        return true;
    }
    if (p->pos == p->centre) {
        p->pos += p->sub;
        return true;
    }
    double c = 0.0;
    if (!correlate(in, work, p->pos, p->symbol_len, p->offset_hz, p->freq_scale, &c))
        return false;
    if (c > p->score) {
        p->score = c;
        p->position = p->pos;
    }
    p->pos += p->sub;
    return true;
}

/* Runs the sweep while work lasts; false when it paused. */
static bool run(const refine_input &in, int64_t *work, sync_refine_progress_t *p)
{
    for (;;) {
        bool more = true;
        switch (p->phase) {
        case PHASE_SCALE:
            start_scale(in, p);
            break;
        case PHASE_COARSE:
            more = sweep_offset(in, work, p, -(double)SYNC_COARSE_OFFSET_HZ, COARSE_STEPS,
                                (double)SYNC_COARSE_OFFSET_STEP_HZ, PHASE_FINE);
            if (more && p->phase == PHASE_FINE)
                p->fine_from = p->pick_offset - FINE_OFFSET_HZ;
            break;
        case PHASE_FINE:
            more = sweep_offset(in, work, p, p->fine_from, FINE_STEPS, 1.0, PHASE_GRID);
            if (more && p->phase == PHASE_GRID)
                start_grid(p);
            break;
        case PHASE_GRID:
            more = grid_step(in, work, p);
            break;
        case PHASE_NARROW_START:
            start_narrowing(in, p);
            break;
        case PHASE_NARROW_ROUND:
            start_round(p);
            break;
        case PHASE_NARROW_POS:
            more = narrow_step(in, work, p);
            break;
        default:
            return true;
        }
        if (!more)
            return false;
    }
}

} // namespace

int refine_sync_resume(const float *samples, size_t fill, uint32_t rate, size_t nominal_len,
                       int64_t *work, sync_refine_progress_t *progress, size_t *position,
                       double *offset_hz, double *score, double *clock_scale)
{
    if (!work || !progress)
        return 0;
    sync_refine_progress_t *p = progress;
    if (p->phase == PHASE_START) {
        p->valid = samples && position && offset_hz && score;
        p->clock_scale = 1.0;
        p->phase = PHASE_DONE;
        if (p->valid) {
            p->origin = *position;
            p->input_offset = *offset_hz;
            p->position = *position;
            p->offset_hz = *offset_hz;
            p->score = *score;
            p->scale = 0;
            p->phase = PHASE_SCALE;
        }
    }
    refine_input in = {samples, fill, rate, nominal_len};
    if (!run(in, work, p))
        return 0;
    if (clock_scale)
        *clock_scale = p->clock_scale;
    if (p->valid) {
        *position = p->position;
        *offset_hz = p->offset_hz;
        *score = p->score;
    }
    return 1;
}

} // namespace movra_modem_internal
