/* Preamble chirp detector: dechirps a preamble-long stretch at three sweep rates and looks
 * for the resulting tone in an FFT; the tone's bin gives the frequency offset. */
#ifndef MOVRA_MODEM_CHIRP_DETECT_H
#define MOVRA_MODEM_CHIRP_DETECT_H

#include "dsp/fft_single.h"

#include <cstddef>
#include <cstdint>

namespace movra_modem_internal {

/* Grow-only work arrays of the detector, kept by a caller that scans repeatedly so the
 * FFT buffers are allocated once. Zero-fill to initialise; release with chirp_scratch_free. */
struct chirp_scratch_t {
    double *re;              /* FFT real part, FFT size */
    size_t re_capacity;
    double *im;              /* FFT imaginary part, FFT size */
    size_t im_capacity;
    float *signal;           /* clipped and windowed samples, chirp length */
    size_t signal_capacity;
    double *hann;            /* window of `hann_length` samples; 0 when not made yet */
    size_t hann_length;
    float *screen_re;        /* single-precision transform of the screen, FFT size */
    size_t screen_re_capacity;
    float *screen_im;
    size_t screen_im_capacity;
    fft_single_plan_t screen_plan;
};

void chirp_scratch_free(chirp_scratch_t *scratch);

/* Makes every array, the window and the screen's plan a detector run at `rate` uses, and
 * touches their memory, so that no run pays for them: 0, -1 for a rate too low to detect
 * at, -7 when memory runs out (the runs then make what they can themselves). */
int chirp_scratch_prepare(chirp_scratch_t *scratch, uint32_t rate);

/* Detector sweep-rate scales, tried in this order. */
static const unsigned CHIRP_SCALES = 3;
static const double CHIRP_RATE_SCALES[CHIRP_SCALES] = {1.0, 0.965, 1.035};

/* Where a detector run spread over calls stands; between calls the run's data lives in its
 * scratch. Value-initialised: not started. */
struct chirp_run_progress_t {
    int step = 0;          /* the next step: window, screen, exact transform, done */
    unsigned scale = 0;    /* sweep-rate scale of the current step */
    size_t fft_stage = 0;  /* next stage of the exact transform */
    double energy = 0.0;   /* of the windowed stretch, for the screen */
    double bound = 0.0;    /* the screen's largest ratio bound so far */
    double best_score = -1.0, best_offset = 0.0, best_scale = 1.0; /* exact, so far */
    /* the result once done */
    double score = -1.0;
    int write_outputs = 0;
    double offset_hz = 0.0;
    double rate_scale = 1.0;
};

/* Scores a chirp starting at `start`: peak-to-noise ratio in dB of the dechirped spectrum,
 * or -1 when the chirp does not fit in `fill`, the rate is too low or memory runs out
 * (outputs untouched then). Otherwise writes the offset in Hz (0 when nothing scored) and
 * the winning sweep-rate scale (1.0 when nothing scored); either pointer may be null.
 * `scratch` may be null: the arrays then live for this call only. */
double detect_chirp(const float *samples, size_t fill, uint32_t rate, size_t start,
                    double *offset_hz, double *rate_scale, chirp_scratch_t *scratch);

/* detect_chirp for callers that only take a chirp scoring at least `min_score_db`. A stretch
 * that a single-precision screen proves to score below it at every sweep-rate scale skips
 * the exact detector: the result is then below `min_score_db` (offset 0, scale 1.0). Any
 * other stretch gets exactly what detect_chirp returns. */
double detect_chirp_at_least(const float *samples, size_t fill, uint32_t rate, size_t start,
                             double min_score_db, double *offset_hz, double *rate_scale,
                             chirp_scratch_t *scratch);

/* detect_chirp_at_least run a step at a time: runs steps from where `progress` stands while
 * `*work` is above zero, taking each step's work (in tone-samples, the receiver's unit) from
 * it. Returns 1 once the run is complete, with the score in `*score` and the outputs written
 * as detect_chirp_at_least writes them; else 0. Called again with the same samples, scratch
 * and progress, it continues, and the result is the one the one-shot entry gives. */
int detect_chirp_at_least_resume(const float *samples, size_t fill, uint32_t rate, size_t start,
                                 double min_score_db, int64_t *work,
                                 chirp_run_progress_t *progress, chirp_scratch_t *scratch,
                                 double *score, double *offset_hz, double *rate_scale);

} // namespace movra_modem_internal

#endif
