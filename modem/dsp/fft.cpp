/* In-place radix-2 complex FFT over separate real and imaginary arrays. */
#include "dsp/fft.h"

#include "dsp/numeric.h"

#include <cmath>

namespace movra_modem_internal {

namespace {

static void bit_reverse_permute(double *re, double *im, size_t n)
{
    size_t j = 0;
    for (size_t i = 1; i < n; ++i) {
        size_t bit = n >> 1;
        for (; j & bit; bit >>= 1)
            j ^= bit;
        j |= bit;
        if (i < j) {
            double t = re[i];
            re[i] = re[j];
            re[j] = t;
            t = im[i];
            im[i] = im[j];
            im[j] = t;
        }
    }
}

} // namespace

namespace {

/* Twiddles kept per stage: stages with up to this many per block compute them once and
 * share them across blocks; longer stages have few blocks and advance them inside each. */
static const size_t TWIDDLE_TABLE = 1024;

/* Butterflies of one block of length 2 half with its twiddles given. */
static void butterflies(double *re, double *im, size_t a0, size_t half, const double *w_re,
                        const double *w_im)
{
    for (size_t k = 0; k < half; ++k) {
        size_t a = a0 + k, b = a + half;
        double t_re = w_re[k] * re[b] - w_im[k] * im[b];
        double t_im = w_re[k] * im[b] + w_im[k] * re[b];
        re[b] = re[a] - t_re;
        im[b] = im[a] - t_im;
        re[a] += t_re;
        im[a] += t_im;
    }
}

/* The butterflies of length m over the whole array. */
static void butterfly_stage(double *re, double *im, size_t n, size_t m)
{
    size_t half = m >> 1;
    double angle = -MOVRA_TWO_PI / (double)m;
    double step_re = std::cos(angle), step_im = std::sin(angle);
    if (half <= TWIDDLE_TABLE) {
        // The same complex-multiplication sequence every block would repeat, done once.
        double table_re[TWIDDLE_TABLE], table_im[TWIDDLE_TABLE];
        double w_re = 1.0, w_im = 0.0;
        for (size_t k = 0; k < half; ++k) {
            table_re[k] = w_re;
            table_im[k] = w_im;
            double next_re = w_re * step_re - w_im * step_im;
            w_im = w_re * step_im + w_im * step_re;
            w_re = next_re;
        }
        for (size_t base = 0; base < n; base += m)
            butterflies(re, im, base, half, table_re, table_im);
        return;
    }
    for (size_t base = 0; base < n; base += m) {
        // The twiddle is advanced by complex multiplication within each block.
        double w_re = 1.0, w_im = 0.0;
        for (size_t k = 0; k < half; ++k) {
            size_t a = base + k, b = a + half;
            double t_re = w_re * re[b] - w_im * im[b];
            double t_im = w_re * im[b] + w_im * re[b];
            re[b] = re[a] - t_re;
            im[b] = im[a] - t_im;
            re[a] += t_re;
            im[a] += t_im;
            double next_re = w_re * step_re - w_im * step_im;
            w_im = w_re * step_im + w_im * step_re;
            w_re = next_re;
        }
    }
}

static bool valid_size(size_t n)
{
    return n != 0 && (n & (n - 1)) == 0;
}

} // namespace

size_t fft_radix2(double *re, double *im, size_t n)
{
    if (!re || !im || !valid_size(n))
        return 0;
    size_t stages = fft_radix2_stages(n);
    for (size_t stage = 0; stage < stages; ++stage)
        fft_radix2_stage(re, im, n, stage);
    return n;
}

size_t fft_radix2_stages(size_t n)
{
    if (!valid_size(n))
        return 0;
    size_t stages = 1;
    for (size_t m = 2; m <= n; m <<= 1)
        ++stages;
    return stages;
}

void fft_radix2_stage(double *re, double *im, size_t n, size_t stage)
{
    if (!re || !im || stage >= fft_radix2_stages(n))
        return;
    if (stage == 0)
        bit_reverse_permute(re, im, n);
    else
        butterfly_stage(re, im, n, (size_t)1 << stage);
}

} // namespace movra_modem_internal
