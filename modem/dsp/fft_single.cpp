/* Single-precision radix-2 FFT, decimation in frequency: the long stages run over the whole
 * array, the short ones block by block while the block stays in the cache. */
#include "dsp/fft_single.h"

#include "movra_modem.h"
#include "dsp/numeric.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

namespace movra_modem_internal {

namespace {

/* Stages whose blocks are at most this long run block by block (two float arrays of this
 * length fit in a first-level cache). */
static const size_t CACHE_BLOCK = 2048;

/* The twiddles of the stage with half-length h start at h - 1. */
static size_t stage_offset(size_t half)
{
    return half - 1;
}

/* One stage of butterflies with half-length `half` over [from, to). */
static void dif_stage(float *re, float *im, size_t from, size_t to, size_t half,
                      const float *w_re, const float *w_im)
{
    for (size_t base = from; base < to; base += 2 * half) {
        float *__restrict__ ar = re + base, *__restrict__ ai = im + base;
        float *__restrict__ br = ar + half, *__restrict__ bi = ai + half;
        for (size_t j = 0; j < half; ++j) {
            float dr = ar[j] - br[j], di = ai[j] - bi[j];
            ar[j] += br[j];
            ai[j] += bi[j];
            br[j] = dr * w_re[j] - di * w_im[j];
            bi[j] = dr * w_im[j] + di * w_re[j];
        }
    }
}

/* Four and eight floats processed side by side (GCC and Clang vector extension). */
typedef float lanes4 __attribute__((vector_size(16)));
typedef float lanes8 __attribute__((vector_size(32)));

/* Unaligned loads and stores of any of the types above, without passing vectors between
 * functions (which would tie the code to one instruction set). */
#define MOVRA_LOAD(T, var, ptr)                                                               \
    T var;                                                                                     \
    std::memcpy(&var, (ptr), sizeof(T))
#define MOVRA_STORE(ptr, T, value)                                                            \
    do {                                                                                       \
        T stored_ = (value);                                                                   \
        std::memcpy((ptr), &stored_, sizeof(T));                                               \
    } while (0)

/* Butterfly columns j .. j + lanes - 1 of the pair below, on `T` (float or a vector). */
template <typename T>
__attribute__((always_inline)) inline void pair_butterflies(float *re, float *im, size_t j,
                                                            size_t q, size_t half,
                                                            const float *wr, const float *wi,
                                                            const float *vr, const float *vi)
{
    MOVRA_LOAD(T, x0r, re + j);
    MOVRA_LOAD(T, x0i, im + j);
    MOVRA_LOAD(T, x1r, re + j + q);
    MOVRA_LOAD(T, x1i, im + j + q);
    MOVRA_LOAD(T, x2r, re + j + half);
    MOVRA_LOAD(T, x2i, im + j + half);
    MOVRA_LOAD(T, x3r, re + j + half + q);
    MOVRA_LOAD(T, x3i, im + j + half + q);
    MOVRA_LOAD(T, w0r, wr + j);
    MOVRA_LOAD(T, w0i, wi + j);
    MOVRA_LOAD(T, w1r, wr + j + q);
    MOVRA_LOAD(T, w1i, wi + j + q);
    MOVRA_LOAD(T, v0r, vr + j);
    MOVRA_LOAD(T, v0i, vi + j);
    // First stage: (0, 2) with twiddle j, (1, 3) with twiddle j + q.
    T a0r = x0r + x2r, a0i = x0i + x2i, d2r = x0r - x2r, d2i = x0i - x2i;
    T a1r = x1r + x3r, a1i = x1i + x3i, d3r = x1r - x3r, d3i = x1i - x3i;
    T a2r = d2r * w0r - d2i * w0i, a2i = d2r * w0i + d2i * w0r;
    T a3r = d3r * w1r - d3i * w1i, a3i = d3r * w1i + d3i * w1r;
    // Second stage: (0, 1) and (2, 3), both with twiddle j of the shorter stage.
    T e1r = a0r - a1r, e1i = a0i - a1i, e3r = a2r - a3r, e3i = a2i - a3i;
    MOVRA_STORE(re + j, T, a0r + a1r);
    MOVRA_STORE(im + j, T, a0i + a1i);
    MOVRA_STORE(re + j + q, T, e1r * v0r - e1i * v0i);
    MOVRA_STORE(im + j + q, T, e1r * v0i + e1i * v0r);
    MOVRA_STORE(re + j + half, T, a2r + a3r);
    MOVRA_STORE(im + j + half, T, a2i + a3i);
    MOVRA_STORE(re + j + half + q, T, e3r * v0r - e3i * v0i);
    MOVRA_STORE(im + j + half + q, T, e3r * v0i + e3i * v0r);
}

struct pair_args {
    size_t from, to, half;
    const float *wr, *wi, *vr, *vi;
};

static void pair_blocks(float *re, float *im, const pair_args &a)
{
    const size_t q = a.half >> 1;
    for (size_t base = a.from; base < a.to; base += 2 * a.half) {
        float *r = re + base, *i = im + base;
        size_t j = 0;
        for (; j + 4 <= q; j += 4)
            pair_butterflies<lanes4>(r, i, j, q, a.half, a.wr, a.wi, a.vr, a.vi);
        for (; j < q; ++j)
            pair_butterflies<float>(r, i, j, q, a.half, a.wr, a.wi, a.vr, a.vi);
    }
}

#if defined(__GNUC__) && defined(__x86_64__)
#define MOVRA_FFT_WIDE 1
/* The same arithmetic eight lanes wide, for processors that have them. */
__attribute__((target("avx2"))) static void pair_blocks_wide(float *re, float *im,
                                                            const pair_args &a)
{
    const size_t q = a.half >> 1;
    for (size_t base = a.from; base < a.to; base += 2 * a.half) {
        float *r = re + base, *i = im + base;
        size_t j = 0;
        for (; j + 8 <= q; j += 8)
            pair_butterflies<lanes8>(r, i, j, q, a.half, a.wr, a.wi, a.vr, a.vi);
        for (; j + 4 <= q; j += 4)
            pair_butterflies<lanes4>(r, i, j, q, a.half, a.wr, a.wi, a.vr, a.vi);
        for (; j < q; ++j)
            pair_butterflies<float>(r, i, j, q, a.half, a.wr, a.wi, a.vr, a.vi);
    }
}

static bool wide_lanes()
{
    static const bool available = __builtin_cpu_supports("avx2");
    return available;
}
#endif

/* Two stages at once (half-lengths `half` and half / 2, half at least 2): the arithmetic of
 * two dif_stage passes with one pass over memory. */
static void dif_stage_pair(float *re, float *im, size_t from, size_t to, size_t half,
                           const fft_single_plan_t *plan)
{
    const size_t q = half >> 1;
    pair_args a = {from, to, half, plan->re + stage_offset(half), plan->im + stage_offset(half),
                   plan->re + stage_offset(q), plan->im + stage_offset(q)};
#ifdef MOVRA_FFT_WIDE
    if (wide_lanes()) {
        pair_blocks_wide(re, im, a);
        return;
    }
#endif
    pair_blocks(re, im, a);
}

/* The last two stages at once (half-lengths 2 and 1, twiddles 1 and -i). */
static void dif_last_stages(float *re, float *im, size_t from, size_t to)
{
    for (size_t b = from; b + 4 <= to; b += 4) {
        float r0 = re[b] + re[b + 2], i0 = im[b] + im[b + 2];
        float r2 = re[b] - re[b + 2], i2 = im[b] - im[b + 2];
        float r1 = re[b + 1] + re[b + 3], i1 = im[b + 1] + im[b + 3];
        float r3 = im[b + 1] - im[b + 3], i3 = re[b + 3] - re[b + 1]; /* times -i */
        re[b] = r0 + r1;
        im[b] = i0 + i1;
        re[b + 1] = r0 - r1;
        im[b + 1] = i0 - i1;
        re[b + 2] = r2 + r3;
        im[b + 2] = i2 + i3;
        re[b + 3] = r2 - r3;
        im[b + 3] = i2 - i3;
    }
}

static void run_stages(float *re, float *im, size_t from, size_t to, size_t first_half,
                       const fft_single_plan_t *plan)
{
    size_t half = first_half;
    for (; half > 4; half >>= 2)
        dif_stage_pair(re, im, from, to, half, plan);
    if (half == 4) {
        dif_stage(re, im, from, to, half, plan->re + stage_offset(half),
                  plan->im + stage_offset(half));
        half = 2;
    }
    if (half == 2) {
        dif_last_stages(re, im, from, to);
    } else if (half == 1) {
        dif_stage(re, im, from, to, 1, plan->re, plan->im);
    }
}

} // namespace

int fft_single_prepare(fft_single_plan_t *plan, size_t n)
{
    if (!plan || n < 2 || (n & (n - 1)) != 0)
        return MOVRA_MODEM_EARG;
    if (plan->size == n && plan->re && plan->im)
        return MOVRA_MODEM_OK;
    fft_single_free(plan);
    plan->re = static_cast<float *>(std::malloc((n - 1) * sizeof(float)));
    plan->im = static_cast<float *>(std::malloc((n - 1) * sizeof(float)));
    if (!plan->re || !plan->im) {
        fft_single_free(plan);
        return MOVRA_MODEM_ENOROOM;
    }
    for (size_t half = 1; half < n; half <<= 1) {
        float *w_re = plan->re + stage_offset(half), *w_im = plan->im + stage_offset(half);
        for (size_t j = 0; j < half; ++j) {
            double angle = -MOVRA_TWO_PI * (double)j / (double)(2 * half);
            w_re[j] = (float)std::cos(angle);
            w_im[j] = (float)std::sin(angle);
        }
    }
    plan->size = n;
    return MOVRA_MODEM_OK;
}

void fft_single_free(fft_single_plan_t *plan)
{
    if (!plan)
        return;
    std::free(plan->re);
    std::free(plan->im);
    plan->re = nullptr;
    plan->im = nullptr;
    plan->size = 0;
}

void fft_single_forward(float *re, float *im, const fft_single_plan_t *plan)
{
    if (!re || !im || !plan || plan->size < 2)
        return;
    const size_t n = plan->size;
    size_t half = n >> 1;
    for (; 2 * half > CACHE_BLOCK && half >= 2; half >>= 2)
        dif_stage_pair(re, im, 0, n, half, plan);
    const size_t block = 2 * half;
    for (size_t from = 0; from < n; from += block)
        run_stages(re, im, from, from + block, half, plan);
}

size_t fft_single_bit_reverse(size_t k, size_t n)
{
    size_t r = 0;
    for (size_t bit = 1; bit < n; bit <<= 1) {
        r = (r << 1) | (k & 1);
        k >>= 1;
    }
    return r;
}

} // namespace movra_modem_internal
