/* Preamble chirp detector: dechirps a preamble-long stretch at three sweep rates and looks
 * for the resulting tone in an FFT; the tone's bin gives the frequency offset. */
#include "demod/chirp_detect.h"

#include "air/tone_plan.h"
#include "demod/chirp_screen.h"
#include "dsp/fft.h"
#include "dsp/numeric.h"
#include "movra_modem.h"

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

struct noise_band {
    double low_hz, high_hz;
};
/* Stretches of the dechirped spectrum well away from the tone the chirp turns into. */
static const noise_band NOISE_BANDS[2] = {{400.0, 900.0}, {2600.0, 5000.0}};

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

static double mean_noise(const double *re, const double *im, size_t fft_size, uint32_t rate)
{
    double sum = 0.0;
    size_t count = 0;
    double nyquist_edge = (double)rate / 2.0 - 1.0;
    for (const noise_band &band : NOISE_BANDS) {
        double high = band.high_hz < nyquist_edge ? band.high_hz : nyquist_edge;
        if (!(high > band.low_hz))
            continue;
        size_t first = (size_t)(band.low_hz * (double)fft_size / (double)rate);
        size_t last = (size_t)(high * (double)fft_size / (double)rate);
        for (size_t k = first; k <= last && k < fft_size; ++k) {
            sum += re[k] * re[k] + im[k] * im[k];
            ++count;
        }
    }
    return count > 0 ? sum / (double)count : 0.0;
}


/* The arrays and sizes of one detector run. */
struct detector_run {
    size_t n, fft_size;
    long half;
    chirp_scratch_t *work;
    const float *w; /* clipped and windowed stretch */
};

/* Sizes, scratch arrays and the windowed stretch; false when the stretch does not fit, the
 * rate is too low or memory runs out. */
static bool prepare_run(const float *samples, size_t fill, uint32_t rate, size_t start,
                        chirp_scratch_t *work, detector_run &run)
{
    size_t n = (size_t)preamble_samples(rate);
    if (!samples || start > fill || n > fill - start)
        return false;
    size_t fft_size = 1;
    while (fft_size < n)
        fft_size <<= 1;
    if (fft_size < MIN_FFT_SIZE)
        return false;
    float *w = grow(work->signal, work->signal_capacity, n);
    const double *hann = hann_window(work, n);
    if (!w || !hann)
        return false;
    // Half-width of the peak search in bins; at absurdly low rates it would wrap around.
    size_t half = (size_t)((double)fft_size * PEAK_SEARCH_HZ / (double)rate);
    if (half < MIN_SEARCH_BINS)
        half = MIN_SEARCH_BINS;
    if (half > fft_size / 2)
        half = fft_size / 2;
    clip_and_window(samples + start, n, hann, w);
    run.n = n;
    run.fft_size = fft_size;
    run.half = (long)half;
    run.work = work;
    run.w = w;
    return true;
}

/* The exact detector over the three sweep-rate scales; -1 when the FFT arrays cannot be
 * had or nothing scored. */
static double exact_scores(const detector_run &run, uint32_t rate, double *offset_hz,
                           double *rate_scale)
{
    chirp_scratch_t *work = run.work;
    double *re = grow(work->re, work->re_capacity, run.fft_size);
    double *im = grow(work->im, work->im_capacity, run.fft_size);
    if (!re || !im)
        return -2.0;
    double best_score = -1.0, best_offset = 0.0, best_scale = 1.0;
    for (double scale : CHIRP_RATE_SCALES) {
        dechirp(run.w, run.n, run.fft_size, rate, scale, re, im);
        fft_radix2(re, im, run.fft_size);
        spectrum_peak peak = find_peak(re, im, run.fft_size, run.half);
        double noise = mean_noise(re, im, run.fft_size, rate);
        if (!(peak.power > 0.0) || !(noise > 0.0))
            continue;
        double score = 10.0 * std::log10(peak.power / noise);
        if (score > best_score) {
            best_score = score;
            best_offset = (double)peak.bin * (double)rate / (double)run.fft_size;
            best_scale = scale;
        }
    }
    *offset_hz = best_offset;
    *rate_scale = best_scale;
    return best_score;
}

/* The bins mean_noise and find_peak read. */
static chirp_bins_t detector_bins(size_t fft_size, uint32_t rate, long half)
{
    chirp_bins_t bins = {half, {0, 0}, {0, 0}, 0};
    double nyquist_edge = (double)rate / 2.0 - 1.0;
    for (const noise_band &band : NOISE_BANDS) {
        double high = band.high_hz < nyquist_edge ? band.high_hz : nyquist_edge;
        if (!(high > band.low_hz))
            continue;
        bins.noise_first[bins.noise_ranges] = (size_t)(band.low_hz * (double)fft_size / (double)rate);
        bins.noise_last[bins.noise_ranges] = (size_t)(high * (double)fft_size / (double)rate);
        ++bins.noise_ranges;
    }
    return bins;
}

/* Upper bound on the score of the stretch over every scale, in dB, from single-precision
 * transforms; +infinity when it cannot be bounded (or memory runs out). */
static double screened_score_bound(const detector_run &run, uint32_t rate)
{
    const double unbounded = std::numeric_limits<double>::infinity();
    chirp_scratch_t *work = run.work;
    float *re = grow(work->screen_re, work->screen_re_capacity, run.fft_size);
    float *im = grow(work->screen_im, work->screen_im_capacity, run.fft_size);
    if (!re || !im || fft_single_prepare(&work->screen_plan, run.fft_size) != MOVRA_MODEM_OK)
        return unbounded;
    chirp_bins_t bins = detector_bins(run.fft_size, rate, run.half);
    double energy = 0.0;
    for (size_t j = 0; j < run.n; ++j)
        energy += (double)run.w[j] * (double)run.w[j];
    double drift = PHASOR_DRIFT_PER_SQUARED_SAMPLE * (double)run.n * (double)run.n;
    double bound = 0.0;
    for (double scale : CHIRP_RATE_SCALES) {
        dechirp_screen(run.w, run.n, run.fft_size, rate, scale, re, im);
        fft_single_forward(re, im, &work->screen_plan);
        // The phasor's magnitude drifts by as much as its phase: the energy bound grows too.
        double ratio = chirp_ratio_bound(re, im, run.fft_size, energy * (1.0 + 2.0 * drift),
                                         drift, bins);
        if (!(ratio < unbounded))
            return unbounded;
        if (ratio > bound)
            bound = ratio;
    }
    return bound > 0.0 ? 10.0 * std::log10(bound) : -1.0;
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

/* Shared body of both entries; `min_score_db` below any possible score disables the
 * screen. */
static double detect(const float *samples, size_t fill, uint32_t rate, size_t start,
                     double min_score_db, bool screen, double *offset_hz, double *rate_scale,
                     chirp_scratch_t *scratch)
{
    chirp_scratch_t local = {};
    chirp_scratch_t *work = scratch ? scratch : &local;
    detector_run run = {};
    double result = -1.0, offset = 0.0, scale = 1.0;
    bool ran = prepare_run(samples, fill, rate, start, work, run);
    if (ran && screen) {
        double bound = screened_score_bound(run, rate);
        // A bound just below the threshold must still skip only when the exact score
        // cannot reach it, so the comparison is strict and the bound already generous.
        if (bound < min_score_db) {
            chirp_scratch_free(&local);
            if (offset_hz)
                *offset_hz = 0.0;
            if (rate_scale)
                *rate_scale = 1.0;
            return bound;
        }
    }
    if (ran)
        result = exact_scores(run, rate, &offset, &scale);
    chirp_scratch_free(&local);
    if (!ran || result < -1.5)
        return -1.0;
    if (offset_hz)
        *offset_hz = offset;
    if (rate_scale)
        *rate_scale = scale;
    return result;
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

} // namespace movra_modem_internal
