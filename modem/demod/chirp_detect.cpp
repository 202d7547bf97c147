/* Preamble chirp detector: dechirps a preamble-long stretch at three sweep rates and looks
 * for the resulting tone in an FFT; the tone's bin gives the frequency offset. */
#include "demod/chirp_detect.h"

#include "air/tone_plan.h"
#include "demod/chirp_screen.h"
#include "dsp/fft.h"
#include "dsp/numeric.h"
#include "movra_modem.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace movra_modem_internal {

namespace {

static const double CHIRP_BASE_HZ = 800.0;
static const double CHIRP_SWEEP_HZ = 360.0;
static const double PEAK_SEARCH_HZ = 45.0;
static const size_t MIN_SEARCH_BINS = 4;
static const size_t MIN_FFT_SIZE = 16;
static const double CLIP_RMS = 4.0;       /* impulses must not dominate the FFT */
static const double RMS_FLOOR = 1e-30;

/* A stretch of the dechirped spectrum, `low_hz` to `high_hz` below or above the chirp's tone. */
struct noise_band {
    bool below;
    double low_hz, high_hz;
};
/* The noise reference: beside the tone the chirp turns into, clear of every offset the peak
 * search takes, on both sides. Dechirping moves what is heard by the sweep (800 to 1160 Hz),
 * so these stretches hold what is heard at 400 to 2060 Hz, the middle of every audio path
 * the station meets. A reference heard higher up lies beyond the station's own capture
 * low-pass (3500 Hz) and a radio's filter: quiet there made plain noise score as a chirp. */
static const noise_band NOISE_BANDS[2] = {{true, 100.0, 400.0}, {false, 100.0, 900.0}};

/* Replaces an array that is too small; a failed allocation leaves it null with capacity 0. */
template <typename T> static T *grow(T *&array, size_t &capacity, size_t wanted)
{
    if (array && capacity >= wanted)
        return array;
    std::free(array);
    array = static_cast<T *>(std::malloc(wanted * sizeof(T)));
    capacity = array ? wanted : 0;
    return array;
}

/* The periodic Hann window, made once per chirp length. */
static const double *hann_window(chirp_scratch_t *work, size_t n)
{
    if (work->hann && work->hann_length == n)
        return work->hann;
    std::free(work->hann);
    work->hann = static_cast<double *>(std::malloc(n * sizeof(double)));
    work->hann_length = work->hann ? n : 0;
    if (!work->hann)
        return nullptr;
    for (size_t j = 0; j < n; ++j)
        work->hann[j] = 0.5 - 0.5 * std::cos(MOVRA_TWO_PI * (double)j / (double)n);
    return work->hann;
}

static void clip_and_window(const float *x, size_t n, const double *hann, float *out)
{
    double sum_sq = 0.0;
    for (size_t j = 0; j < n; ++j)
        sum_sq += (double)x[j] * x[j];
    double rms = std::sqrt(sum_sq / (double)n);
    if (!(rms > 0.0))
        rms = RMS_FLOOR;
    double limit = CLIP_RMS * rms;
    for (size_t j = 0; j < n; ++j) {
        double v = x[j];
        if (v > limit)
            v = limit;
        else if (v < -limit)
            v = -limit;
        out[j] = (float)(v * hann[j]);
    }
}

/* Multiplies the windowed signal by a conjugate chirp of the nominal sweep times `scale`,
 * turning a matching chirp into a steady tone at its frequency offset. */
static void dechirp(const float *w, size_t n, size_t fft_size, uint32_t rate, double scale,
                    double *re, double *im)
{
    double fs = (double)rate;
    double base = MOVRA_TWO_PI * CHIRP_BASE_HZ / fs;
    double sweep = (CHIRP_SWEEP_HZ / ((double)n / fs)) * MOVRA_TWO_PI * scale / (fs * fs);
    double p_re = 1.0, p_im = 0.0;
    double inc_re = std::cos(base + sweep / 2.0), inc_im = std::sin(base + sweep / 2.0);
    double rot_re = std::cos(sweep), rot_im = std::sin(sweep);
    for (size_t j = 0; j < n; ++j) {
        re[j] = (double)w[j] * p_re;
        im[j] = -(double)w[j] * p_im;
        double next_re = p_re * inc_re - p_im * inc_im;
        p_im = p_re * inc_im + p_im * inc_re;
        p_re = next_re;
        double inc_next = inc_re * rot_re - inc_im * rot_im;
        inc_im = inc_re * rot_im + inc_im * rot_re;
        inc_re = inc_next;
    }
    for (size_t j = n; j < fft_size; ++j) {
        re[j] = 0.0;
        im[j] = 0.0;
    }
}

/* Independent phasor chains of the screen's dechirp: each starts from the exact phase at
 * its first sample, so the chains run side by side instead of one after another. */
static const size_t SCREEN_CHAINS = 8;
/* How far the exact dechirp's phasor, advanced sample by sample by complex multiplication,
 * can drift from the true chirp: at most about (sqrt 5 + 2) units of rounding per step in
 * each of its two recursions, which adds up quadratically over the stretch; four times
 * that, per squared sample count. */
static const double PHASOR_DRIFT_PER_SQUARED_SAMPLE = 1e-15;

/* The dechirp of the screen: the same products as `dechirp` up to the drift above, stored
 * in single precision. The signal energy is the windowed signal's, the phasor having unit
 * magnitude. */
static void dechirp_screen(const float *w, size_t n, size_t fft_size, uint32_t rate,
                           double scale, float *re, float *im)
{
    double fs = (double)rate;
    double base = MOVRA_TWO_PI * CHIRP_BASE_HZ / fs;
    double sweep = (CHIRP_SWEEP_HZ / ((double)n / fs)) * MOVRA_TWO_PI * scale / (fs * fs);
    const size_t span = (n + SCREEN_CHAINS - 1) / SCREEN_CHAINS;
    double p_re[SCREEN_CHAINS], p_im[SCREEN_CHAINS], inc_re[SCREEN_CHAINS], inc_im[SCREEN_CHAINS];
    for (size_t c = 0; c < SCREEN_CHAINS; ++c) {
        // Phase b j + d j^2 / 2 at the chain's first sample, increment b + d (j + 1/2).
        double j = (double)(c * span);
        double phase = base * j + sweep * j * j / 2.0;
        double step = base + sweep * (j + 0.5);
        p_re[c] = std::cos(phase);
        p_im[c] = std::sin(phase);
        inc_re[c] = std::cos(step);
        inc_im[c] = std::sin(step);
    }
    const double rot_re = std::cos(sweep), rot_im = std::sin(sweep);
    for (size_t i = 0; i < span; ++i) {
        for (size_t c = 0; c < SCREEN_CHAINS; ++c) {
            size_t j = c * span + i;
            double x = j < n ? (double)w[j] : 0.0;
            if (j < fft_size) {
                re[j] = (float)(x * p_re[c]);
                im[j] = (float)(-x * p_im[c]);
            }
            double next_re = p_re[c] * inc_re[c] - p_im[c] * inc_im[c];
            p_im[c] = p_re[c] * inc_im[c] + p_im[c] * inc_re[c];
            p_re[c] = next_re;
            double inc_next = inc_re[c] * rot_re - inc_im[c] * rot_im;
            inc_im[c] = inc_re[c] * rot_im + inc_im[c] * rot_re;
            inc_re[c] = inc_next;
        }
    }
    for (size_t j = span * SCREEN_CHAINS < n ? n : span * SCREEN_CHAINS; j < fft_size; ++j) {
        re[j] = 0.0f;
        im[j] = 0.0f;
    }
}

struct spectrum_peak {
    double power;
    long bin; /* signed: negative bins are below the nominal frequency */
};

static spectrum_peak find_peak(const double *re, const double *im, size_t fft_size, long half)
{
    spectrum_peak best = {-1.0, 0};
    for (long k = -half; k <= half; ++k) {
        size_t idx = k < 0 ? fft_size - (size_t)(-k) : (size_t)k;
        double p = re[idx] * re[idx] + im[idx] * im[idx];
        if (p > best.power) {
            best.power = p;
            best.bin = k;
        }
    }
    return best;
}

/* The bins the detector reads: the peak search's half-width and every noise stretch that lies
 * below the Nyquist frequency at `rate`. */
static chirp_bins_t detector_bins(size_t fft_size, uint32_t rate, long half)
{
    chirp_bins_t bins = {half, {0, 0}, {0, 0}, 0};
    double nyquist_edge = (double)rate / 2.0 - 1.0;
    for (const noise_band &band : NOISE_BANDS) {
        double high = band.high_hz < nyquist_edge ? band.high_hz : nyquist_edge;
        if (!(high > band.low_hz))
            continue;
        size_t near = (size_t)(band.low_hz * (double)fft_size / (double)rate);
        size_t far = (size_t)(high * (double)fft_size / (double)rate);
        // Below the tone the bins count down from the end of the transform.
        bins.noise_first[bins.noise_ranges] = band.below ? fft_size - far : near;
        bins.noise_last[bins.noise_ranges] = band.below ? fft_size - near : far;
        ++bins.noise_ranges;
    }
    return bins;
}

static double mean_noise(const double *re, const double *im, const chirp_bins_t &bins,
                         size_t fft_size)
{
    double sum = 0.0;
    size_t count = 0;
    for (unsigned range = 0; range < bins.noise_ranges; ++range) {
        for (size_t k = bins.noise_first[range]; k <= bins.noise_last[range] && k < fft_size;
             ++k) {
            sum += re[k] * re[k] + im[k] * im[k];
            ++count;
        }
    }
    return count > 0 ? sum / (double)count : 0.0;
}

/* Work of the detector's steps, in tone-samples (one tone measured over one sample, the
 * unit of the receiver's work budget): per sample of the stretch for the window, per point
 * of the transform for one sweep-rate scale of the screen (dechirp, single-precision
 * transform and bound), and per point for the exact dechirp, each stage of the exact
 * transform and the exact peak and noise. */
static const int64_t WINDOW_WORK = 4;
static const int64_t SCREEN_SCALE_WORK = 24;
static const int64_t EXACT_DECHIRP_WORK = 8;
static const int64_t EXACT_PERMUTE_WORK = 48; /* scattered reads: the costliest stage */
static const int64_t EXACT_STAGE_WORK = 6;
static const int64_t EXACT_PEAK_WORK = 1;

/* The sizes of one detector run and its arrays. */
struct detector_run {
    size_t n, fft_size;
    long half;
    chirp_scratch_t *work;
    const float *w; /* clipped and windowed stretch, once the window step has run */
};

/* Sizes of a run at `rate`; false when the rate is too low. */
static bool run_sizes(uint32_t rate, chirp_scratch_t *work, detector_run &run)
{
    size_t n = (size_t)preamble_samples(rate);
    size_t fft_size = 1;
    while (fft_size < n)
        fft_size <<= 1;
    if (fft_size < MIN_FFT_SIZE)
        return false;
    // Half-width of the peak search in bins; at absurdly low rates it would wrap around.
    size_t half = (size_t)((double)fft_size * PEAK_SEARCH_HZ / (double)rate);
    if (half < MIN_SEARCH_BINS)
        half = MIN_SEARCH_BINS;
    if (half > fft_size / 2)
        half = fft_size / 2;
    run.n = n;
    run.fft_size = fft_size;
    run.half = (long)half;
    run.work = work;
    run.w = work->signal;
    return true;
}

/* Sizes of a run; false when the stretch does not fit or the rate is too low. */
static bool size_run(const float *samples, size_t fill, uint32_t rate, size_t start,
                     chirp_scratch_t *work, detector_run &run)
{
    size_t n = (size_t)preamble_samples(rate);
    if (!samples || start > fill || n > fill - start)
        return false;
    return run_sizes(rate, work, run);
}

/* The clipped and windowed stretch; false when memory runs out. */
static bool window_stretch(const float *samples, size_t start, detector_run &run)
{
    chirp_scratch_t *work = run.work;
    float *w = grow(work->signal, work->signal_capacity, run.n);
    const double *hann = hann_window(work, run.n);
    if (!w || !hann)
        return false;
    clip_and_window(samples + start, run.n, hann, w);
    run.w = w;
    return true;
}

/* The screen's arrays and plan; false when memory runs out. */
static bool screen_ready(const detector_run &run)
{
    chirp_scratch_t *work = run.work;
    float *re = grow(work->screen_re, work->screen_re_capacity, run.fft_size);
    float *im = grow(work->screen_im, work->screen_im_capacity, run.fft_size);
    return re && im && fft_single_prepare(&work->screen_plan, run.fft_size) == MOVRA_MODEM_OK;
}

static double stretch_energy(const detector_run &run)
{
    double energy = 0.0;
    for (size_t j = 0; j < run.n; ++j)
        energy += (double)run.w[j] * (double)run.w[j];
    return energy;
}

/* Upper bound on the ratio of one sweep-rate scale, from a single-precision transform;
 * +infinity when it cannot be bounded. */
static double screen_scale_bound(const detector_run &run, uint32_t rate, double scale,
                                 double energy)
{
    chirp_scratch_t *work = run.work;
    chirp_bins_t bins = detector_bins(run.fft_size, rate, run.half);
    double drift = PHASOR_DRIFT_PER_SQUARED_SAMPLE * (double)run.n * (double)run.n;
    dechirp_screen(run.w, run.n, run.fft_size, rate, scale, work->screen_re, work->screen_im);
    fft_single_forward(work->screen_re, work->screen_im, &work->screen_plan);
    // The phasor's magnitude drifts by as much as its phase: the energy bound grows too.
    return chirp_ratio_bound(work->screen_re, work->screen_im, run.fft_size,
                             energy * (1.0 + 2.0 * drift), drift, bins);
}

/* Scores the exact transform of one scale and keeps it when it beats the best so far. */
static void score_exact(const detector_run &run, uint32_t rate, double scale,
                        chirp_run_progress_t *p)
{
    const double *re = run.work->re, *im = run.work->im;
    spectrum_peak peak = find_peak(re, im, run.fft_size, run.half);
    double noise = mean_noise(re, im, detector_bins(run.fft_size, rate, run.half), run.fft_size);
    if (!(peak.power > 0.0) || !(noise > 0.0))
        return;
    double score = 10.0 * std::log10(peak.power / noise);
    if (score > p->best_score) {
        p->best_score = score;
        p->best_offset = (double)peak.bin * (double)rate / (double)run.fft_size;
        p->best_scale = scale;
    }
}

enum chirp_step {
    STEP_WINDOW = 0,
    STEP_SCREEN,
    STEP_EXACT_START,
    STEP_EXACT_DECHIRP,
    STEP_EXACT_STAGE,
    STEP_EXACT_PEAK,
    STEP_DONE
};

/* Takes `cost` from the work when any is left. */
static bool take_work(int64_t *work, int64_t cost)
{
    if (*work <= 0)
        return false;
    *work -= cost;
    return true;
}

static void finish(chirp_run_progress_t *p, double score, int write_outputs, double offset,
                   double scale)
{
    p->step = STEP_DONE;
    p->score = score;
    p->write_outputs = write_outputs;
    p->offset_hz = offset;
    p->rate_scale = scale;
}

/* The screen's step for the current scale: the screen either proves the stretch below the
 * threshold (the run ends), or cannot, and the exact detector runs. */
static void screen_step(const detector_run &run, uint32_t rate, double min_score_db,
                        chirp_run_progress_t *p)
{
    const double unbounded = std::numeric_limits<double>::infinity();
    if (p->scale == 0) {
        if (!screen_ready(run)) {
            p->step = STEP_EXACT_START;
            return;
        }
        p->energy = stretch_energy(run);
        p->bound = 0.0;
    }
    double ratio = screen_scale_bound(run, rate, CHIRP_RATE_SCALES[p->scale], p->energy);
    if (!(ratio < unbounded)) {
        p->step = STEP_EXACT_START;
        return;
    }
    if (ratio > p->bound)
        p->bound = ratio;
    if (++p->scale < CHIRP_SCALES)
        return;
    double bound = p->bound > 0.0 ? 10.0 * std::log10(p->bound) : -1.0;
    // A bound just below the threshold must still skip only when the exact score cannot
    // reach it, so the comparison is strict and the bound already generous.
    if (bound < min_score_db)
        finish(p, bound, 1, 0.0, 1.0);
    else
        p->step = STEP_EXACT_START;
}

/* Runs the steps from where `p` stands while work lasts; `screen` false skips the screen. */
static void run_steps(const float *samples, uint32_t rate, size_t start, double min_score_db,
                      bool screen, int64_t *work, const detector_run &sized,
                      chirp_run_progress_t *p)
{
    detector_run run = sized;
    const int64_t points = (int64_t)run.fft_size;
    const size_t stages = fft_radix2_stages(run.fft_size);
    while (p->step != STEP_DONE) {
        switch (p->step) {
        case STEP_WINDOW:
            if (!take_work(work, WINDOW_WORK * (int64_t)run.n))
                return;
            if (!window_stretch(samples, start, run)) {
                finish(p, -1.0, 0, 0.0, 1.0);
                break;
            }
            p->scale = 0;
            p->step = screen ? STEP_SCREEN : STEP_EXACT_START;
            break;
        case STEP_SCREEN:
            if (!take_work(work, SCREEN_SCALE_WORK * points))
                return;
            screen_step(run, rate, min_score_db, p);
            break;
        case STEP_EXACT_START: {
            chirp_scratch_t *scratch = run.work;
            if (!grow(scratch->re, scratch->re_capacity, run.fft_size) ||
                !grow(scratch->im, scratch->im_capacity, run.fft_size)) {
                finish(p, -1.0, 0, 0.0, 1.0);
                break;
            }
            p->scale = 0;
            p->best_score = -1.0;
            p->best_offset = 0.0;
            p->best_scale = 1.0;
            p->step = STEP_EXACT_DECHIRP;
            break;
        }
        case STEP_EXACT_DECHIRP:
            if (!take_work(work, EXACT_DECHIRP_WORK * points))
                return;
            dechirp(run.w, run.n, run.fft_size, rate, CHIRP_RATE_SCALES[p->scale], run.work->re,
                    run.work->im);
            p->fft_stage = 0;
            p->step = STEP_EXACT_STAGE;
            break;
        case STEP_EXACT_STAGE:
            if (!take_work(work, (p->fft_stage == 0 ? EXACT_PERMUTE_WORK : EXACT_STAGE_WORK) *
                                     points))
                return;
            fft_radix2_stage(run.work->re, run.work->im, run.fft_size, p->fft_stage);
            if (++p->fft_stage >= stages)
                p->step = STEP_EXACT_PEAK;
            break;
        case STEP_EXACT_PEAK:
            if (!take_work(work, EXACT_PEAK_WORK * points))
                return;
            score_exact(run, rate, CHIRP_RATE_SCALES[p->scale], p);
            if (++p->scale < CHIRP_SCALES) {
                p->step = STEP_EXACT_DECHIRP;
                break;
            }
            finish(p, p->best_score, 1, p->best_offset, p->best_scale);
            break;
        default:
            finish(p, -1.0, 0, 0.0, 1.0);
            break;
        }
    }
}

/* Runs (or resumes) a detector run; 1 with the outputs written once it is complete. */
static int resume(const float *samples, size_t fill, uint32_t rate, size_t start,
                  double min_score_db, bool screen, int64_t *work, chirp_run_progress_t *p,
                  chirp_scratch_t *scratch, double *score, double *offset_hz,
                  double *rate_scale)
{
    detector_run run = {};
    if (p->step != STEP_DONE && !size_run(samples, fill, rate, start, scratch, run))
        finish(p, -1.0, 0, 0.0, 1.0);
    run_steps(samples, rate, start, min_score_db, screen, work, run, p);
    if (p->step != STEP_DONE)
        return 0;
    *score = p->score;
    if (p->write_outputs && offset_hz)
        *offset_hz = p->offset_hz;
    if (p->write_outputs && rate_scale)
        *rate_scale = p->rate_scale;
    return 1;
}

static void free_screen(chirp_scratch_t *scratch)
{
    std::free(scratch->hann);
    std::free(scratch->screen_re);
    std::free(scratch->screen_im);
    scratch->hann = nullptr;
    scratch->screen_re = nullptr;
    scratch->screen_im = nullptr;
    scratch->hann_length = scratch->screen_re_capacity = scratch->screen_im_capacity = 0;
    fft_single_free(&scratch->screen_plan);
}

/* Shared body of both one-shot entries. */
static double detect(const float *samples, size_t fill, uint32_t rate, size_t start,
                     double min_score_db, bool screen, double *offset_hz, double *rate_scale,
                     chirp_scratch_t *scratch)
{
    chirp_scratch_t local = {};
    chirp_scratch_t *work = scratch ? scratch : &local;
    chirp_run_progress_t progress;
    int64_t unbounded = INT64_MAX;
    double score = -1.0;
    resume(samples, fill, rate, start, min_score_db, screen, &unbounded, &progress, work,
           &score, offset_hz, rate_scale);
    chirp_scratch_free(&local);
    return score;
}

} // namespace

void chirp_scratch_free(chirp_scratch_t *scratch)
{
    if (!scratch)
        return;
    std::free(scratch->re);
    std::free(scratch->im);
    std::free(scratch->signal);
    scratch->re = nullptr;
    scratch->im = nullptr;
    scratch->signal = nullptr;
    scratch->re_capacity = scratch->im_capacity = scratch->signal_capacity = 0;
    free_screen(scratch);
}

int chirp_scratch_prepare(chirp_scratch_t *scratch, uint32_t rate)
{
    detector_run run = {};
    if (!scratch || !run_sizes(rate, scratch, run))
        return MOVRA_MODEM_EARG;
    bool ready = grow(scratch->signal, scratch->signal_capacity, run.n) &&
                 hann_window(scratch, run.n) && screen_ready(run) &&
                 grow(scratch->re, scratch->re_capacity, run.fft_size) &&
                 grow(scratch->im, scratch->im_capacity, run.fft_size);
    if (!ready)
        return MOVRA_MODEM_ENOROOM;
    // Touch every page now rather than in the first run.
    std::fill(scratch->signal, scratch->signal + run.n, 0.0f);
    std::fill(scratch->screen_re, scratch->screen_re + run.fft_size, 0.0f);
    std::fill(scratch->screen_im, scratch->screen_im + run.fft_size, 0.0f);
    std::fill(scratch->re, scratch->re + run.fft_size, 0.0);
    std::fill(scratch->im, scratch->im + run.fft_size, 0.0);
    return MOVRA_MODEM_OK;
}

double detect_chirp(const float *samples, size_t fill, uint32_t rate, size_t start,
                    double *offset_hz, double *rate_scale, chirp_scratch_t *scratch)
{
    return detect(samples, fill, rate, start, 0.0, false, offset_hz, rate_scale, scratch);
}

double detect_chirp_at_least(const float *samples, size_t fill, uint32_t rate, size_t start,
                             double min_score_db, double *offset_hz, double *rate_scale,
                             chirp_scratch_t *scratch)
{
    return detect(samples, fill, rate, start, min_score_db, true, offset_hz, rate_scale,
                  scratch);
}

int detect_chirp_at_least_resume(const float *samples, size_t fill, uint32_t rate, size_t start,
                                 double min_score_db, int64_t *work,
                                 chirp_run_progress_t *progress, chirp_scratch_t *scratch,
                                 double *score, double *offset_hz, double *rate_scale)
{
    if (!work || !progress || !scratch || !score)
        return 0;
    return resume(samples, fill, rate, start, min_score_db, true, work, progress, scratch,
                  score, offset_hz, rate_scale);
}

} // namespace movra_modem_internal
