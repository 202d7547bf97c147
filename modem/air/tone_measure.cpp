/* Tone measurement: Goertzel powers of single tones and of a whole band, and the analysis
 * window of one symbol. */
#include "air/tone_measure.h"

#include "air/tone_plan.h"
#include "dsp/numeric.h"

#include <cmath>

namespace movra_modem_internal {

namespace {

// This guard is trimmed from each end of a symbol before symbol_window fits whole periods inside
// it. 12 ms is 576 samples at 48 kHz.
static const double WINDOW_GUARD_MS = 12.0;

} // namespace

double goertzel_power(const float *samples, size_t count, double frequency_hz, uint32_t rate)
{
    // Null samples or rate 0 give 0, and so does count 0, since both states stay 0. Any frequency
    // can be measured, not only DFT bins.
    if (!samples || rate == 0)
        return 0.0;
    double w = MOVRA_TWO_PI * frequency_hz / (double)rate;
    double c = std::cos(w);
    double s = std::sin(w);
    double coeff = 2.0 * c;
    double s1 = 0.0, s2 = 0.0;
    for (size_t n = 0; n < count; ++n) {
        double s0 = (double)samples[n] + coeff * s1 - s2;
        s2 = s1;
        s1 = s0;
    }
    // re squared plus im squared equals s1² + s2² − 2 cos(w) s1 s2, the squared magnitude of the
    // final Goertzel output.
    double re = s1 - s2 * c;
    double im = s2 * s;
    return re * re + im * im;
}

double tone_power_at(const float *samples, size_t count, uint32_t rate, unsigned tone,
                     unsigned band, double offset_hz, double scale)
{
    // The plan's frequency is scaled first, then shifted. Band 1 tone 0 sits at 800 Hz, so scale
    // 1.001 with offset 2 Hz measures 802.8 Hz.
    double f = movra_modem_tone_frequency(tone, band) * scale + offset_hz;
    return goertzel_power(samples, count, f, rate);
}

namespace {

/* Tones one pass over the samples serves, at most. Each tone's recursion waits on its own
 * last result; running many side by side keeps the processor busy, and every tone still
 * sees exactly the arithmetic of goertzel_power, whichever group it runs in. */
static const unsigned GOERTZEL_LANES = 16;

// LANES is fixed at compile time, so the loop over lanes has a constant length. Each lane keeps
// its own sample pointer, frequency and two states. lanes must be at least 1 for the spare-lane
// copy.
template <unsigned LANES>
__attribute__((always_inline)) inline void goertzel_lanes_core(const float *const *samples,
                                                               const double *frequencies,
                                                               unsigned lanes, size_t count,
                                                               uint32_t rate, double *out)
{
    const float *in[LANES];
    double c[LANES], s[LANES], coeff[LANES];
    for (unsigned k = 0; k < LANES; ++k) {
        // Spare lanes repeat the last one; their results are dropped.
        unsigned from = k < lanes ? k : lanes - 1;
        in[k] = samples[from];
        double w = MOVRA_TWO_PI * frequencies[from] / (double)rate;
        c[k] = std::cos(w);
        s[k] = std::sin(w);
        coeff[k] = 2.0 * c[k];
    }
    double s1[LANES] = {}, s2[LANES] = {};
    // Samples form the outer loop and lanes the inner one, so the independent recursions are
    // interleaved instead of each waiting on its own last step.
    for (size_t n = 0; n < count; ++n) {
        for (unsigned k = 0; k < LANES; ++k) {
            double s0 = (double)in[k][n] + coeff[k] * s1[k] - s2[k];
            s2[k] = s1[k];
            s1[k] = s0;
        }
    }
    for (unsigned k = 0; k < lanes; ++k) {
        double re = s1[k] - s2[k] * c[k];
        double im = s2[k] * s[k];
        out[k] = re * re + im * im;
    }
}

template <unsigned LANES>
static void goertzel_lanes(const float *const *samples, const double *frequencies, unsigned lanes,
                           size_t count, uint32_t rate, double *out)
{
    goertzel_lanes_core<LANES>(samples, frequencies, lanes, count, rate, out);
}

#if defined(__GNUC__) && defined(__x86_64__)
#define MOVRA_GOERTZEL_WIDE 1
/* The same arithmetic on wider registers where the processor has them: more tones fit in
 * registers at once. No fused multiply-add, so every result is the same to the bit. */
__attribute__((target("avx2"))) static void goertzel_lanes_wide(const float *const *samples,
                                                                const double *frequencies,
                                                                unsigned lanes, size_t count,
                                                                uint32_t rate, double *out)
{
    goertzel_lanes_core<GOERTZEL_LANES>(samples, frequencies, lanes, count, rate, out);
}

static bool wide_goertzel()
{
    static const bool available = __builtin_cpu_supports("avx2");
    return available;
}
#endif

/* Lanes of the group that serves `remaining` tones: the widest that is at least three
 * quarters used, down to four. */
static unsigned group_lanes(unsigned remaining)
{
    // 20 tones run as 16 then 4. 10 tones run as 8, then a 4-lane group with 2 used. 7 tones run
    // as one 8-lane group.
    if (remaining >= 12)
        return 16;
    return remaining >= 6 ? 8 : 4;
}

} // namespace

void goertzel_powers(const float *const *samples, const double *frequencies, unsigned n,
                     size_t count, uint32_t rate, double *out)
{
    if (!samples || !frequencies || !out)
        return;
    // Groups are cut from the front. Band 0's 19 tones run as 16, then 3 in a 4-lane group, and
    // band 4's 67 tones run as four groups of 16, then 3. n = 0 writes nothing.
    for (unsigned first = 0; first < n;) {
        unsigned group = group_lanes(n - first);
        unsigned lanes = n - first < group ? n - first : group;
        // With rate 0 or any null sample pointer in the group, each tone goes through
        // goertzel_power, which yields 0 for those inputs. The lane kernels run only when every
        // input is present.
        int usable = rate != 0;
        for (unsigned k = 0; k < lanes; ++k)
            usable = usable && samples[first + k] != nullptr;
        if (!usable) {
            for (unsigned k = 0; k < lanes; ++k)
                out[first + k] = goertzel_power(samples[first + k], count, frequencies[first + k],
                                                rate);
        } else if (group == GOERTZEL_LANES) {
#ifdef MOVRA_GOERTZEL_WIDE
            // Only 16-lane groups take the wide path, and only on processors that report AVX2.
            if (wide_goertzel())
                goertzel_lanes_wide(samples + first, frequencies + first, lanes, count, rate,
                                    out + first);
            else
#endif
                goertzel_lanes<GOERTZEL_LANES>(samples + first, frequencies + first, lanes,
                                               count, rate, out + first);
        } else if (group == 8) {
            goertzel_lanes<8>(samples + first, frequencies + first, lanes, count, rate,
                              out + first);
        } else {
            goertzel_lanes<4>(samples + first, frequencies + first, lanes, count, rate,
                              out + first);
        }
        first += lanes;
    }
}

unsigned band_tone_powers(const float *samples, size_t count, uint32_t rate, unsigned band,
                          double offset_hz, double scale, double *out)
{
    // Every tone reads the same sample start, and results come in tone-index order, so out needs
    // room for the band's tone count. An unknown band has 0 tones and returns 0 without writing. A
    // null out, or a count above MAX_TONES, also returns 0.
    unsigned tones = movra_modem_band_tone_count(band);
    if (!out || tones > MAX_TONES)
        return 0;
    const float *starts[MAX_TONES];
    double frequencies[MAX_TONES];
    for (unsigned t = 0; t < tones; ++t) {
        starts[t] = samples;
        frequencies[t] = movra_modem_tone_frequency(t, band) * scale + offset_hz;
    }
    goertzel_powers(starts, frequencies, tones, count, rate, out);
    return tones;
}

size_t argmax(const double *values, size_t count)
{
    size_t best = 0;
    if (!values)
        return 0;
    // The strict comparison keeps the first of equal maxima. count 0 or 1 gives 0.
    for (size_t i = 1; i < count; ++i) {
        if (values[i] > values[best])
            best = i;
    }
    return best;
}

// The window holds a whole number k of periods of the scaled tone spacing. It first leaves the
// guard at both ends, then tries without the guard, and is centred in the symbol. When not even
// one period fits, or the spacing or length is unusable, the whole symbol is used.
symbol_window_t symbol_window(double symbol_len, unsigned band, double freq_scale, uint32_t rate)
{
    symbol_window_t whole = {0, (size_t)(symbol_len > 0.0 ? round_half_up(symbol_len) : 0)};
    double spacing = (double)band_spacing_hz(band) * freq_scale;
    if (!(spacing > 0.0) || symbol_len < 2.0)
        return whole;
    double period = (double)rate / spacing;
    if (!(period > 0.0))
        return whole;
    double guard = (double)rate * WINDOW_GUARD_MS / 1000.0;
    // Example: at 48 kHz, band 1 has 40 Hz spacing, a period of 1200 samples; 100 ms is 4800
    // samples and the guard is 576. That gives k = floor(3648 / 1200) = 3, length 3600 and offset
    // 600.
    double k = std::floor((symbol_len - 2.0 * guard) / period);
    if (k < 1.0)
        k = std::floor(symbol_len / period);
    if (k < 1.0)
        return whole;
    symbol_window_t w;
    w.length = (size_t)round_half_up(k * period);
    w.offset = (size_t)round_half_up((symbol_len - k * period) / 2.0);
    return w;
}

int symbol_tone_powers(const float *samples, size_t fill, size_t position, symbol_window_t window,
                       double symbol_len, uint32_t rate, unsigned band, double offset_hz,
                       double scale, double *out)
{
    // This returns -1 only for null buffers or a position at or past fill; otherwise it returns 0.
    if (!samples || !out || position >= fill)
        return -1;
    size_t whole = symbol_len > 0.0 ? (size_t)round_half_up(symbol_len) : 0;
    size_t available = fill - position;
    // The window is used only when both the whole symbol and the window have arrived. Otherwise
    // the powers come from the symbol start, over at most one symbol: with 4000 samples left of a
    // 4800-sample symbol, all 4000 are measured.
    if (whole <= available && window.offset + window.length <= available) {
        band_tone_powers(samples + position + window.offset, window.length, rate, band, offset_hz,
                         scale, out);
    } else {
        size_t n = available < whole ? available : whole;
        band_tone_powers(samples + position, n, rate, band, offset_hz, scale, out);
    }
    return 0;
}

} // namespace movra_modem_internal

using namespace movra_modem_internal;

unsigned movra_modem_measure_tone_powers(const float *samples, size_t count, uint32_t rate,
                                         unsigned band, double *out)
{
    // No offset and unit scale, so the plan's frequencies are used as they are.
    return band_tone_powers(samples, count, rate, band, 0.0, 1.0, out);
}
