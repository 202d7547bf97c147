/* The refinement of a sync candidate run a slice at a time: start, offset and clock scale
 * found by the same correlations, in the same order, as refine_sync, spread over calls. */
#ifndef MOVRA_MODEM_SYNC_REFINE_H
#define MOVRA_MODEM_SYNC_REFINE_H

#include <cstddef>
#include <cstdint>

namespace movra_modem_internal {

/* Where a refinement spread over calls stands. Value-initialised: not started. */
struct sync_refine_progress_t {
    int phase = 0; /* start, per scale: coarse offsets, fine offsets, timing grid; narrowing */
    int valid = 0; /* the arguments were usable */
    unsigned scale = 0;
    int index = 0;         /* next offset of the current offset sweep */
    size_t origin = 0;     /* the position given */
    double input_offset = 0.0;
    /* the results so far */
    size_t position = 0;
    double offset_hz = 0.0;
    double score = 0.0;
    double clock_scale = 1.0;
    /* the current scale's sweep */
    size_t symbol_len = 0;
    double freq_scale = 1.0;
    double pick_score = -1.0;
    double pick_offset = 0.0;
    double fine_from = 0.0;
    size_t step = 0;      /* timing step of the grid or of the narrowing round */
    size_t sub = 0;       /* the narrowing round's finer step */
    size_t centre = 0;    /* the narrowing round's centre */
    size_t pos = 0;       /* next timing position */
    size_t best_pos = 0;  /* the grid's best so far */
    double best = -1.0;
};

/* refine_sync run a slice at a time: measures correlations from where `progress` stands
 * while `*work` is above zero, taking each one's work (in tone-samples) from it. Reads
 * position, offset and score when it starts; returns 1 once complete, with the outputs
 * written as refine_sync writes them, else 0. Called again with the same samples it
 * continues, and the result is the one refine_sync gives. */
int refine_sync_resume(const float *samples, size_t fill, uint32_t rate, size_t nominal_len,
                       int64_t *work, sync_refine_progress_t *progress, size_t *position,
                       double *offset_hz, double *score, double *clock_scale);

} // namespace movra_modem_internal

#endif
