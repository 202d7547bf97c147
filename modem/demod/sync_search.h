/* Search for the header's 16-symbol sync pattern: correlation, quality, the direct search
 * over offsets and positions, and the refinement of start, offset and clock scale. */
#ifndef MOVRA_MODEM_SYNC_SEARCH_H
#define MOVRA_MODEM_SYNC_SEARCH_H

#include <cstddef>
#include <cstdint>

namespace movra_modem_internal {

/* Clock scales tried by the refinement, in this order. */
static const double SYNC_CLOCK_SCALES[3] = {0.965, 1.0, 1.035};
/* Offsets of the direct search: -SYNC_COARSE_OFFSET_HZ..+SYNC_COARSE_OFFSET_HZ in steps of
 * SYNC_COARSE_OFFSET_STEP_HZ. */
static const int SYNC_COARSE_OFFSET_HZ = 50;
static const int SYNC_COARSE_OFFSET_STEP_HZ = 5;
static const unsigned SYNC_COARSE_OFFSETS =
    2 * SYNC_COARSE_OFFSET_HZ / SYNC_COARSE_OFFSET_STEP_HZ + 1;
/* A sync quality of at least this many dB makes an acceptable candidate. */
static const double SYNC_QUALITY_GOOD_DB = 3.0;

/* Sum of the expected sync-tone powers over the 16 sync symbols of `symbol_len` samples
 * from `start`; -1 when they do not all lie within `fill` or the length is 0. */
double sync_correlation(const float *samples, size_t fill, uint32_t rate, size_t start,
                        size_t symbol_len, double offset_hz, double freq_scale);

/* Mean sync-tone power against the mean power of the other header tones, in dB; 100 when
 * nothing but the sync tones has energy, -1 on failure (beyond fill, silence). */
double sync_quality(const float *samples, size_t fill, uint32_t rate, size_t start,
                    size_t symbol_len, double offset_hz, double freq_scale);

/* Correlates every whole-symbol position from `first_pos` with every offset -50..+50 Hz
 * (5 Hz steps). The best is in/out so a search can continue over new samples. */
void coarse_sync_search(const float *samples, size_t fill, uint32_t rate, size_t symbol_len,
                        size_t first_pos, double *best_score, size_t *best_pos,
                        double *best_offset);

/* Tries the three clock scales around `*position`: offset in 5 Hz then 1 Hz steps, timing in
 * 1/16-symbol steps, then the timing narrowed down to one sample around the result. Position,
 * offset and score are in/out and change only when a correlation beats the given score;
 * `clock_scale` (may be null) receives the winning scale or 1.0. */
void refine_sync(const float *samples, size_t fill, uint32_t rate, size_t nominal_len,
                 size_t *position, double *offset_hz, double *score, double *clock_scale);

/* 1 when the 16 sync symbols of `symbol_len` samples from `start` lie within `fill`. */
int sync_symbols_fit(size_t fill, size_t start, size_t symbol_len);

/* Moves `*position` by whole periods of the alternating sync pattern (two symbols of
 * `symbol_len`) for as long as the correlation grows, first later, then earlier. A start found
 * from an early chirp can settle a few periods before the pattern (which still correlates
 * there); this puts it on the whole pattern. Returns the correlation at the result, or -1
 * when not even the given position fits within `fill`. */
double step_to_sync_pattern(const float *samples, size_t fill, uint32_t rate, size_t symbol_len,
                            double offset_hz, double freq_scale, size_t *position);

} // namespace movra_modem_internal

#endif
