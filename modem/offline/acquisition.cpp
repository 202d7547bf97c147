/* Whole-buffer acquisition: finds a frame anywhere in a buffer, first by its sync pattern
 * and then by its preamble chirp, and confirms it by its header. */
#include "offline/acquisition.h"

#include "air/tone_plan.h"
#include "demod/chirp_detect.h"
#include "demod/header_demod.h"
#include "demod/sync_search.h"
#include "dsp/numeric.h"
#include "movra_modem.h"

namespace movra_modem_internal {

namespace {

// Finds a frame anywhere in a buffer and reports its header start, frequency offset and clock
// scale. A direct sync search with refinement is tried first. Only if it fails is the buffer
// scanned in fixed steps for a preamble chirp, whose end gives a start refined the same way.
// Either way, a candidate is accepted only if its header checks out, and the chirp path also needs
// a strong chirp or a good sync quality. This constant is the minimum buffer length in header
// symbols.
static const size_t SEARCH_MIN_SYMBOLS = 16;

// clock_scale is received over nominal symbol length, so 1.0 means no drift.
struct candidate {
    size_t start;
    double offset_hz;
    double clock_scale;
};

static double quality_of(const float *samples, size_t count, uint32_t rate, size_t len,
                         const candidate &c)
{
    // The nominal symbol length is stretched and rounded: 9600 samples at scale 1.001 gives 9610.
    // A non-positive length returns -1 without measuring.
    int64_t t = round_half_up((double)len * c.clock_scale);
    if (t <= 0)
        return -1.0;
    return sync_quality(samples, count, rate, c.start, (size_t)t, c.offset_hz,
                        1.0 / c.clock_scale);
}

static int header_ok(const float *samples, size_t count, uint32_t rate, size_t len,
                     const candidate &c)
{
    return check_header(samples, count, rate, c.start, (double)len * c.clock_scale, c.offset_hz,
                        1.0 / c.clock_scale);
}

static int try_direct(const float *samples, size_t count, uint32_t rate, size_t len,
                      candidate *found)
{
    double score = -1.0;
    candidate c = {0, 0.0, 1.0};
    // The coarse search fills start and offset, and refine_sync may then adjust them and set
    // clock_scale from 1.0.
    coarse_sync_search(samples, count, rate, len, 0, &score, &c.start, &c.offset_hz);
    refine_sync(samples, count, rate, len, &c.start, &c.offset_hz, &score, &c.clock_scale);
    // Both a good sync quality and a passing header are required; otherwise the caller falls back
    // to the chirp scan.
    if (quality_of(samples, count, rate, len, c) >= SYNC_QUALITY_GOOD_DB &&
        header_ok(samples, count, rate, len, c)) {
        *found = c;
        return 1;
    }
    return 0;
}

/* A chirp scored at scale c ends round(n / c) samples after the scan position. */
static int try_chirp_at(const float *samples, size_t count, uint32_t rate, size_t len,
                        size_t scan_pos, chirp_scratch_t *scratch, candidate *found)
{
    size_t n = (size_t)preamble_samples(rate);
    double offset = 0.0, rate_scale = 1.0;
    double chirp_score = detect_chirp_at_least(samples, count, rate, scan_pos, CHIRP_CANDIDATE_DB,
                                               &offset, &rate_scale, scratch);
    if (chirp_score < CHIRP_CANDIDATE_DB)
        return 0;
    // The header start is placed at the chirp's end: with n = 9600 and rate_scale 0.998 it is
    // scan_pos + 9619. The clock scale is the inverse of the chirp's rate scale.
    candidate c = {scan_pos + (size_t)round_half_up((double)n / rate_scale), offset,
                   1.0 / rate_scale};
    double score = 0.0;
    refine_sync(samples, count, rate, len, &c.start, &c.offset_hz, &score, &c.clock_scale);
    // A chirp of at least 15 dB skips the sync quality check, while chirps between 12 and 15 dB
    // need it.
    int trusted = chirp_score >= CHIRP_TRUSTED_DB ||
                  quality_of(samples, count, rate, len, c) >= SYNC_QUALITY_GOOD_DB;
    if (trusted && header_ok(samples, count, rate, len, c)) {
        *found = c;
        return 1;
    }
    return 0;
}

static int try_chirps(const float *samples, size_t count, uint32_t rate, size_t len,
                      candidate *found)
{
    size_t n = (size_t)preamble_samples(rate);
    size_t step = (size_t)samples_for_ms(rate, CHIRP_SCAN_STEP_MS);
    // A zero step would never advance the scan, so the scan is skipped.
    if (step == 0 || n == 0)
        return 0;
    chirp_scratch_t scratch = {};
    int ok = 0;
    // The n <= count test keeps count - n from wrapping below zero. The first success ends the
    // scan, and the one scratch serves every position before being freed.
    for (size_t q = 0; !ok && n <= count && q <= count - n; q += step)
        ok = try_chirp_at(samples, count, rate, len, q, &scratch, found);
    chirp_scratch_free(&scratch);
    return ok;
}

} // namespace

int acquire_buffer(const float *samples, size_t count, uint32_t rate, size_t header_symbol_len,
                   size_t *start, double *offset_hz, double *clock_scale)
{
    size_t len = header_symbol_len;
    // Fewer than 16 header symbols must not fit: with len 9600, count must be at least 153600.
    if (!samples || len == 0 || count / SEARCH_MIN_SYMBOLS < len)
        return MOVRA_MODEM_EDATA;
    candidate found = {0, 0.0, 1.0};
    if (!try_direct(samples, count, rate, len, &found) &&
        !try_chirps(samples, count, rate, len, &found))
        return MOVRA_MODEM_EDATA;
    // Each output pointer may be null.
    if (start)
        *start = found.start;
    if (offset_hz)
        *offset_hz = found.offset_hz;
    if (clock_scale)
        *clock_scale = found.clock_scale;
    return MOVRA_MODEM_OK;
}

} // namespace movra_modem_internal
