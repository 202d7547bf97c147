/* The streaming receiver's direct sync search without repeated work: the sync-tone power of
 * every whole-symbol window is measured once per offset and marker tone and then serves the
 * sixteen positions that window belongs to; the quality of an unchanged candidate is kept. */
#ifndef MOVRA_MODEM_SYNC_LATTICE_H
#define MOVRA_MODEM_SYNC_LATTICE_H

#include "demod/sync_search.h"

#include <cstddef>
#include <cstdint>

namespace movra_modem_internal {

/* Windows of one header symbol the cache holds: the two-minute ring at 200 ms symbols, with
 * room for rounding at odd rates. Windows beyond are measured without the cache. */
static const size_t SYNC_LATTICE_WINDOWS = 640;

/* Measured powers of whole-symbol windows (multiples of the symbol length from the ring's
 * start) and the last quality asked for. Valid only while the ring's samples stay where
 * they are: clear it whenever the ring drops samples (the search re-arms then). */
struct sync_lattice_t {
    uint64_t symbol_len; /* the powers are for this window length; 0: nothing kept */
    uint8_t measured[SYNC_LATTICE_WINDOWS];
    size_t next_window;         /* windows below are measured or no longer needed */
    uint64_t windows_this_call; /* measured ahead in the current receive call */
    /* [window][marker: 0 high, 1 low][offset index] */
    double power[SYNC_LATTICE_WINDOWS][2][SYNC_COARSE_OFFSETS];

    int quality_kept;
    uint64_t quality_start;
    uint64_t quality_len;
    double quality_offset_hz;
    double quality_freq_scale;
    double quality;
};

void sync_lattice_clear(sync_lattice_t *lattice);

/* coarse_sync_search with `first_pos` a multiple of `symbol_len`, from the cache: the same
 * correlations, summed in the same order, so the same result. */
void coarse_sync_search_cached(const float *samples, size_t fill, uint32_t rate,
                               size_t symbol_len, size_t first_pos, double *best_score,
                               size_t *best_pos, double *best_offset, sync_lattice_t *lattice);

/* Measures up to `budget` windows of `symbol_len` ahead of the direct search: windows from
 * `first_pos` (a multiple of the length) on that lie within `fill` and are not measured yet.
 * Returns how many it measured. The search later finds them in the cache, so a search held
 * back while the chirp scan catches up does not do all its work in one receive call. */
size_t sync_lattice_measure_ahead(const float *samples, size_t fill, uint32_t rate,
                                  size_t symbol_len, size_t first_pos, size_t budget,
                                  sync_lattice_t *lattice);

/* Measures the windows coarse_sync_search_cached with these arguments would measure, in its
 * order, while `*work` is above zero, taking each window's work (in tone-samples) from it.
 * Returns 1 once none is left to measure (the search then measures nothing), else 0. */
int sync_lattice_measure_for_search(const float *samples, size_t fill, uint32_t rate,
                                    size_t symbol_len, size_t first_pos, int64_t *work,
                                    sync_lattice_t *lattice);

/* sync_quality, kept for the last arguments it was asked with. */
double sync_quality_cached(const float *samples, size_t fill, uint32_t rate, size_t start,
                           size_t symbol_len, double offset_hz, double freq_scale,
                           sync_lattice_t *lattice);

} // namespace movra_modem_internal

#endif
