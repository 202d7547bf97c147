/* Preamble chirp detector: dechirps a preamble-long stretch at three sweep rates and looks
 * for the resulting tone in an FFT; the tone's bin gives the frequency offset. */
#include "demod/chirp_detect.h"

#include "air/tone_plan.h"
#include "dsp/fft.h"
#include "dsp/numeric.h"

#include <cmath>
#include <cstdlib>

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

static void clip_and_window(const float *x, size_t n, float *out)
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
        double hann = 0.5 - 0.5 * std::cos(MOVRA_TWO_PI * (double)j / (double)n);
        out[j] = (float)(v * hann);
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
}

double detect_chirp(const float *samples, size_t fill, uint32_t rate, size_t start,
                    double *offset_hz, double *rate_scale, chirp_scratch_t *scratch)
{
    size_t n = (size_t)preamble_samples(rate);
    if (!samples || start > fill || n > fill - start)
        return -1.0;
    size_t fft_size = 1;
    while (fft_size < n)
        fft_size <<= 1;
    if (fft_size < MIN_FFT_SIZE)
        return -1.0;

    chirp_scratch_t local = {};
    chirp_scratch_t *work = scratch ? scratch : &local;
    double *re = grow(work->re, work->re_capacity, fft_size);
    double *im = grow(work->im, work->im_capacity, fft_size);
    float *w = grow(work->signal, work->signal_capacity, n);
    if (!re || !im || !w) {
        chirp_scratch_free(&local);
        return -1.0;
    }

    // Half-width of the peak search in bins; at absurdly low rates it would wrap around.
    size_t half = (size_t)((double)fft_size * PEAK_SEARCH_HZ / (double)rate);
    if (half < MIN_SEARCH_BINS)
        half = MIN_SEARCH_BINS;
    if (half > fft_size / 2)
        half = fft_size / 2;

    clip_and_window(samples + start, n, w);
    double best_score = -1.0, best_offset = 0.0, best_scale = 1.0;
    for (double scale : CHIRP_RATE_SCALES) {
        dechirp(w, n, fft_size, rate, scale, re, im);
        fft_radix2(re, im, fft_size);
        spectrum_peak peak = find_peak(re, im, fft_size, (long)half);
        double noise = mean_noise(re, im, fft_size, rate);
        if (!(peak.power > 0.0) || !(noise > 0.0))
            continue;
        double score = 10.0 * std::log10(peak.power / noise);
        if (score > best_score) {
            best_score = score;
            best_offset = (double)peak.bin * (double)rate / (double)fft_size;
            best_scale = scale;
        }
    }
    chirp_scratch_free(&local);
    if (offset_hz)
        *offset_hz = best_offset;
    if (rate_scale)
        *rate_scale = best_scale;
    return best_score;
}
