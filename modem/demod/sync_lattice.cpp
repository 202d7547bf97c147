/* Direct sync search over cached whole-symbol window powers, and the kept sync quality. */
#include "demod/sync_lattice.h"

#include "air/tone_measure.h"
#include "air/tone_plan.h"

#include <cstring>

namespace movra_modem_internal {

namespace {

static const unsigned HEADER_BAND = 0;
static const unsigned MARKERS = 2;

/* Positions first_pos + k L (k < result) whose 16 symbols fit in fill. */
static size_t fitting_positions(size_t fill, size_t first_pos, size_t len)
{
    // A first position past the buffer leaves no position to try.
    if (first_pos > fill)
        return 0;
    // Example: fill 1000, first_pos 100 and length 50 hold 18 whole windows, which gives 18 - 16 +
    // 1 = 3 start positions.
    size_t symbols = (fill - first_pos) / len;
    return symbols >= SYNC_SYMBOLS ? symbols - SYNC_SYMBOLS + 1 : 0;
}

static double coarse_offset(unsigned index)
{
    // The offsets run up from -SYNC_COARSE_OFFSET_HZ in steps of SYNC_COARSE_OFFSET_STEP_HZ as the
    // index grows.
    return (double)(-SYNC_COARSE_OFFSET_HZ + (int)index * SYNC_COARSE_OFFSET_STEP_HZ);
}

/* Marker slot of sync symbol i: the pattern alternates the high and the low marker. */
static unsigned marker_slot(unsigned i)
{
    // Slot 0 holds the power at sync_tone(0), so measure_window must measure slot m at
    // sync_tone(m) for the two to agree.
    return sync_tone(i) == sync_tone(0) ? 0 : 1;
}

/* Both markers at every coarse offset over one window, as sync_correlation measures them. */
static void measure_window(const float *samples, uint32_t rate, size_t len, size_t window,
                           sync_lattice_t *lattice)
{
    // Entries are laid out marker first, then offset, the same order as
    // power[window][marker][offset], so one goertzel call fills a window's whole block.
    const unsigned count = MARKERS * SYNC_COARSE_OFFSETS;
    const float *starts[MARKERS * SYNC_COARSE_OFFSETS];
    double frequencies[MARKERS * SYNC_COARSE_OFFSETS];
    for (unsigned m = 0; m < MARKERS; ++m) {
        double tone = movra_modem_tone_frequency(sync_tone(m), HEADER_BAND);
        for (unsigned o = 0; o < SYNC_COARSE_OFFSETS; ++o) {
            // Windows are aligned to whole multiples of len from sample 0, which is why the cached
            // search needs first_pos to be such a multiple.
            starts[m * SYNC_COARSE_OFFSETS + o] = samples + window * len;
            frequencies[m * SYNC_COARSE_OFFSETS + o] = tone * 1.0 + coarse_offset(o);
        }
    }
    goertzel_powers(starts, frequencies, count, len, rate, &lattice->power[window][0][0]);
    // Only this flag marks a window's powers as valid; the powers themselves are never cleared.
    lattice->measured[window] = 1;
}

} // namespace

void sync_lattice_clear(sync_lattice_t *lattice)
{
    // Clearing resets the flags, the resume point and the kept quality, but leaves the power
    // arrays as they are.
    if (!lattice)
        return;
    lattice->symbol_len = 0;
    std::memset(lattice->measured, 0, sizeof lattice->measured);
    lattice->next_window = 0;
    lattice->quality_kept = 0;
}

void coarse_sync_search_cached(const float *samples, size_t fill, uint32_t rate,
                               size_t symbol_len, size_t first_pos, double *best_score,
                               size_t *best_pos, double *best_offset, sync_lattice_t *lattice)
{
    // On a bad argument the best values are left exactly as passed in.
    if (!samples || symbol_len == 0 || !best_score || !best_pos || !best_offset || rate == 0)
        return;
    size_t positions = fitting_positions(fill, first_pos, symbol_len);
    size_t first_window = first_pos / symbol_len;
    // The uncached search runs when there is no lattice, when first_pos is off the window grid, or
    // when the windows needed would run past SYNC_LATTICE_WINDOWS.
    if (!lattice || first_pos % symbol_len != 0 ||
        first_window + positions + SYNC_SYMBOLS > SYNC_LATTICE_WINDOWS + 1) {
        coarse_sync_search(samples, fill, rate, symbol_len, first_pos, best_score, best_pos,
                           best_offset);
        return;
    }
    if (positions == 0)
        return;
    // The cache holds one symbol length at a time; a new length drops every measured window and
    // the kept quality.
    if (lattice->symbol_len != symbol_len) {
        sync_lattice_clear(lattice);
        lattice->symbol_len = symbol_len;
    }
    // An exclusive bound: the last position's 16 symbols end at window first_window + positions -
    // 1 + 15.
    size_t last_window = first_window + positions + SYNC_SYMBOLS - 1;
    for (size_t w = first_window; w < last_window; ++w) {
        if (!lattice->measured[w])
            measure_window(samples, rate, symbol_len, w, lattice);
    }
    unsigned slots[SYNC_SYMBOLS];
    for (unsigned i = 0; i < SYNC_SYMBOLS; ++i)
        slots[i] = marker_slot(i);
    // The loops, the sums and the strict comparison of coarse_sync_search.
    for (unsigned o = 0; o < SYNC_COARSE_OFFSETS; ++o) {
        for (size_t k = 0; k < positions; ++k) {
            double sum = 0.0;
            for (unsigned i = 0; i < SYNC_SYMBOLS; ++i)
                sum += lattice->power[first_window + k + i][slots[i]][o];
            // The strict test keeps the earliest of equal scores, and since best_score comes from
            // the caller, nothing is changed unless the caller's best is beaten.
            if (sum > *best_score) {
                *best_score = sum;
                *best_pos = first_pos + k * symbol_len;
                *best_offset = coarse_offset(o);
            }
        }
    }
}

size_t sync_lattice_measure_ahead(const float *samples, size_t fill, uint32_t rate,
                                  size_t symbol_len, size_t first_pos, size_t budget,
                                  sync_lattice_t *lattice)
{
    if (!samples || !lattice || symbol_len == 0 || rate == 0 || first_pos % symbol_len != 0)
        return 0;
    if (lattice->symbol_len != symbol_len) {
        sync_lattice_clear(lattice);
        lattice->symbol_len = symbol_len;
    }
    size_t w = first_pos / symbol_len;
    // The measurement resumes where the last call stopped, never before it.
    if (lattice->next_window > w)
        w = lattice->next_window;
    size_t done = 0;
    // Only windows lying wholly inside the buffer are measured, and windows already measured are
    // skipped without using up budget.
    for (; done < budget && w < SYNC_LATTICE_WINDOWS && (w + 1) * symbol_len <= fill; ++w) {
        if (lattice->measured[w])
            continue;
        measure_window(samples, rate, symbol_len, w, lattice);
        ++done;
    }
    // The resume point is saved even when the budget ran out partway, so the next call goes on
    // from there.
    lattice->next_window = w;
    return done;
}

int sync_lattice_measure_for_search(const float *samples, size_t fill, uint32_t rate,
                                    size_t symbol_len, size_t first_pos, int64_t *work,
                                    sync_lattice_t *lattice)
{
    // 1 means nothing is left to measure, so the caller can go on to the search, which then falls
    // back or measures itself.
    if (!samples || !work || !lattice || symbol_len == 0 || rate == 0)
        return 1;
    size_t positions = fitting_positions(fill, first_pos, symbol_len);
    size_t first_window = first_pos / symbol_len;
    // The search that does not use the cache, or finds nothing to search, measures nothing.
    if (first_pos % symbol_len != 0 ||
        first_window + positions + SYNC_SYMBOLS > SYNC_LATTICE_WINDOWS + 1 || positions == 0)
        return 1;
    if (lattice->symbol_len != symbol_len) {
        sync_lattice_clear(lattice);
        lattice->symbol_len = symbol_len;
    }
    // Work per window counts one product for each of the two markers at every offset and every
    // sample.
    const int64_t window_work = (int64_t)(MARKERS * SYNC_COARSE_OFFSETS * symbol_len);
    size_t last_window = first_window + positions + SYNC_SYMBOLS - 1;
    for (size_t w = first_window; w < last_window; ++w) {
        if (lattice->measured[w])
            continue;
        // Work is checked only before each window is measured, so the last window can drive it
        // below zero; windows already measured stay in the cache for the next call.
        if (*work <= 0)
            return 0;
        *work -= window_work;
        measure_window(samples, rate, symbol_len, w, lattice);
    }
    return 1;
}

double sync_quality_cached(const float *samples, size_t fill, uint32_t rate, size_t start,
                           size_t symbol_len, double offset_hz, double freq_scale,
                           sync_lattice_t *lattice)
{
    // The fit is tested by division so that start + 16 x symbol_len is never formed and cannot
    // overflow.
    bool fits = symbol_len > 0 && start <= fill &&
                SYNC_SYMBOLS <= (fill - start) / symbol_len;
    if (!lattice || !fits)
        return sync_quality(samples, fill, rate, start, symbol_len, offset_hz, freq_scale);
    // Only the most recent quality is kept, and it is reused only when every parameter matches
    // exactly, including both doubles.
    if (lattice->quality_kept && lattice->quality_start == start &&
        lattice->quality_len == symbol_len && lattice->quality_offset_hz == offset_hz &&
        lattice->quality_freq_scale == freq_scale)
        return lattice->quality;
    double quality = sync_quality(samples, fill, rate, start, symbol_len, offset_hz, freq_scale);
    lattice->quality_kept = 1;
    lattice->quality_start = start;
    lattice->quality_len = symbol_len;
    lattice->quality_offset_hz = offset_hz;
    lattice->quality_freq_scale = freq_scale;
    lattice->quality = quality;
    return quality;
}

} // namespace movra_modem_internal
