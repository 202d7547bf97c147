/* Tone plan: where the tones of each modem band sit, how symbols map onto them,
 * and the signal primitives (tone, chirp, Goertzel, symbol window) built on it. */
#include "air/tone_plan.h"

#include "dsp/numeric.h"

#include <cmath>

namespace {

struct band_info {
    unsigned tones;
    unsigned data_tones;
    unsigned spacing_hz;
    unsigned selectable;
    unsigned bits_per_symbol;
};

static const band_info BANDS[BAND_COUNT] = {
    {19, 16, 20, 0, 4},
    {19, 16, 40, 1, 4},
    {19, 16, 60, 1, 4},
    {35, 32, 40, 1, 5},
    {67, 64, 30, 1, 6},
};

static const unsigned SPEED_MS[6] = {800, 200, 150, 100, 50, 40};

static const double BASE_TONE_HZ = 800.0;
static const double CHIRP_SWEEP_HZ = 360.0;
static const double CHIRP_AMPLITUDE = 0.95;
static const double WINDOW_GUARD_MS = 12.0;

static const band_info *band_at(unsigned band)
{
    return band < BAND_COUNT ? &BANDS[band] : nullptr;
}

/* Keeps a running phase inside [0, 2pi) with one correction step. */
static double wrap_phase(double phase)
{
    if (phase >= MOVRA_TWO_PI)
        phase -= MOVRA_TWO_PI;
    else if (phase < 0.0)
        phase += MOVRA_TWO_PI;
    return phase;
}

struct marker_slots {
    unsigned low, mid, high;
};

static marker_slots marker_slots_for(unsigned tones)
{
    marker_slots m = {tones / 4, tones / 2, 3 * tones / 4};
    if (m.mid == m.low)
        m.mid = m.low + 1;
    if (m.high <= m.mid)
        m.high = m.mid + 1;
    return m;
}

} // namespace

unsigned movra_modem_band_tone_count(unsigned band)
{
    const band_info *b = band_at(band);
    return b ? b->tones : 0;
}

unsigned band_data_tone_count(unsigned band)
{
    const band_info *b = band_at(band);
    return b ? b->data_tones : 0;
}

unsigned band_spacing_hz(unsigned band)
{
    const band_info *b = band_at(band);
    return b ? b->spacing_hz : 0;
}

unsigned movra_modem_band_selectable(unsigned band)
{
    const band_info *b = band_at(band);
    return b ? b->selectable : 0;
}

unsigned movra_modem_band_bits_per_symbol(unsigned band)
{
    const band_info *b = band_at(band);
    return b ? b->bits_per_symbol : 0;
}

unsigned movra_modem_band_width_hz(unsigned band)
{
    const band_info *b = band_at(band);
    return b ? b->spacing_hz * (b->tones - 1) : 0;
}

unsigned movra_modem_speed_symbol_ms(unsigned speed)
{
    return speed < 6 ? SPEED_MS[speed] : 0;
}

unsigned marker_tone_low(unsigned band)
{
    const band_info *b = band_at(band);
    return b ? b->data_tones : 0;
}

unsigned marker_tone_mid(unsigned band)
{
    const band_info *b = band_at(band);
    return b ? b->data_tones + 1 : 0;
}

unsigned marker_tone_high(unsigned band)
{
    const band_info *b = band_at(band);
    return b ? b->data_tones + 2 : 0;
}

unsigned sync_tone(unsigned index)
{
    return (index % 2 == 0) ? marker_tone_high(0) : marker_tone_low(0);
}

unsigned tone_slot(unsigned tone, unsigned band)
{
    unsigned tones = movra_modem_band_tone_count(band);
    if (tones <= 7 || tone >= tones)
        return tone;
    marker_slots m = marker_slots_for(tones);
    unsigned data = band_data_tone_count(band);
    if (tone == data)
        return m.low;
    if (tone == data + 1)
        return m.mid;
    if (tone == data + 2)
        return m.high;
    if (tone >= m.low)
        tone += 1;
    if (tone >= m.mid)
        tone += 1;
    if (tone >= m.high)
        tone += 1;
    return tone;
}

double movra_modem_tone_frequency(unsigned tone, unsigned band)
{
    unsigned spacing = band_spacing_hz(band);
    if (spacing == 0)
        return 0.0;
    return BASE_TONE_HZ + (double)tone_slot(tone, band) * (double)spacing;
}

int movra_modem_is_marker_tone(unsigned tone, unsigned band)
{
    const band_info *b = band_at(band);
    return (b && tone >= b->data_tones && tone < b->tones) ? 1 : 0;
}

uint64_t samples_for_ms(uint32_t rate, uint64_t ms)
{
    return (uint64_t)rate * ms / 1000u;
}

uint64_t preamble_samples(uint32_t rate)
{
    return samples_for_ms(rate, 3000);
}

unsigned gray_encode(unsigned x)
{
    return x ^ (x >> 1);
}

unsigned gray_decode(unsigned x)
{
    unsigned result = x;
    for (unsigned shifted = x >> 1; shifted != 0; shifted >>= 1)
        result ^= shifted;
    return result;
}

unsigned data_symbol_to_tone(unsigned symbol, unsigned band)
{
    unsigned data = band_data_tone_count(band);
    if (data == 0 || symbol >= data)
        return symbol;
    return gray_encode(symbol & (data - 1));
}

unsigned tone_to_data_symbol(unsigned tone, unsigned band)
{
    unsigned data = band_data_tone_count(band);
    if (data == 0 || tone >= data)
        return tone;
    return gray_decode(tone & (data - 1));
}

unsigned symbol_gray_masked(unsigned symbol, unsigned band)
{
    unsigned data = band_data_tone_count(band);
    return data ? gray_encode(symbol & (data - 1)) : 0;
}

unsigned movra_modem_symbol_from_gray(unsigned value, unsigned band)
{
    unsigned data = band_data_tone_count(band);
    return data ? gray_decode(value & (data - 1)) : 0;
}

void movra_modem_synth_tone(float *out, size_t count, double frequency_hz, uint32_t rate,
                            double amplitude, double *phase)
{
    if (!out || rate == 0)
        return;
    double phi = phase ? *phase : 0.0;
    double step = MOVRA_TWO_PI * frequency_hz / (double)rate;
    for (size_t i = 0; i < count; ++i) {
        out[i] = (float)(amplitude * std::sin(phi));
        phi = wrap_phase(phi + step);
    }
    if (phase)
        *phase = phi;
}

void movra_modem_synth_band_tone(float *out, size_t count, unsigned tone, unsigned band,
                                 uint32_t rate, double amplitude, double *phase)
{
    movra_modem_synth_tone(out, count, movra_modem_tone_frequency(tone, band), rate, amplitude,
                           phase);
}

void synth_chirp(float *out, size_t count, uint32_t rate, double offset_hz, double *phase)
{
    if (!out || count == 0)
        return;
    double fs = rate ? (double)rate : 1.0;
    double duration_s = (double)count / fs;
    double k = MOVRA_TWO_PI * (CHIRP_SWEEP_HZ / duration_s) / (fs * fs);
    double base_step = MOVRA_TWO_PI * (BASE_TONE_HZ + offset_hz) / fs;
    double phi = phase ? *phase : 0.0;
    for (size_t i = 0; i < count; ++i) {
        out[i] = (float)(CHIRP_AMPLITUDE * std::sin(phi));
        phi = wrap_phase(phi + base_step + k * ((double)i + 0.5));
    }
    if (phase)
        *phase = phi;
}

double goertzel_power(const float *samples, size_t count, double frequency_hz, uint32_t rate)
{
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
    double re = s1 - s2 * c;
    double im = s2 * s;
    return re * re + im * im;
}

double tone_power_at(const float *samples, size_t count, uint32_t rate, unsigned tone,
                     unsigned band, double offset_hz, double scale)
{
    double f = movra_modem_tone_frequency(tone, band) * scale + offset_hz;
    return goertzel_power(samples, count, f, rate);
}

namespace {

/* Tones one pass over the samples serves. Each tone's recursion waits on its own last
 * result; running a few side by side keeps the processor busy, and every tone still sees
 * exactly the arithmetic of goertzel_power. */
static const unsigned GOERTZEL_LANES = 4;

static void goertzel_lanes(const float *const *samples, const double *frequencies, unsigned lanes,
                           size_t count, uint32_t rate, double *out)
{
    const float *in[GOERTZEL_LANES];
    double c[GOERTZEL_LANES], s[GOERTZEL_LANES], coeff[GOERTZEL_LANES];
    for (unsigned k = 0; k < GOERTZEL_LANES; ++k) {
        // Spare lanes repeat the last one; their results are dropped.
        unsigned from = k < lanes ? k : lanes - 1;
        in[k] = samples[from];
        double w = MOVRA_TWO_PI * frequencies[from] / (double)rate;
        c[k] = std::cos(w);
        s[k] = std::sin(w);
        coeff[k] = 2.0 * c[k];
    }
    double s1[GOERTZEL_LANES] = {}, s2[GOERTZEL_LANES] = {};
    for (size_t n = 0; n < count; ++n) {
        for (unsigned k = 0; k < GOERTZEL_LANES; ++k) {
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

} // namespace

void goertzel_powers(const float *const *samples, const double *frequencies, unsigned n,
                     size_t count, uint32_t rate, double *out)
{
    if (!samples || !frequencies || !out)
        return;
    for (unsigned first = 0; first < n; first += GOERTZEL_LANES) {
        unsigned lanes = n - first < GOERTZEL_LANES ? n - first : GOERTZEL_LANES;
        int usable = rate != 0;
        for (unsigned k = 0; k < lanes; ++k)
            usable = usable && samples[first + k] != nullptr;
        if (usable) {
            goertzel_lanes(samples + first, frequencies + first, lanes, count, rate, out + first);
        } else {
            for (unsigned k = 0; k < lanes; ++k)
                out[first + k] = goertzel_power(samples[first + k], count, frequencies[first + k],
                                                rate);
        }
    }
}

unsigned band_tone_powers(const float *samples, size_t count, uint32_t rate, unsigned band,
                          double offset_hz, double scale, double *out)
{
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

unsigned movra_modem_measure_tone_powers(const float *samples, size_t count, uint32_t rate,
                                         unsigned band, double *out)
{
    return band_tone_powers(samples, count, rate, band, 0.0, 1.0, out);
}

size_t argmax(const double *values, size_t count)
{
    size_t best = 0;
    if (!values)
        return 0;
    for (size_t i = 1; i < count; ++i) {
        if (values[i] > values[best])
            best = i;
    }
    return best;
}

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
    if (!samples || !out || position >= fill)
        return -1;
    size_t whole = symbol_len > 0.0 ? (size_t)round_half_up(symbol_len) : 0;
    size_t available = fill - position;
    if (whole <= available && window.offset + window.length <= available) {
        band_tone_powers(samples + position + window.offset, window.length, rate, band, offset_hz,
                         scale, out);
    } else {
        size_t n = available < whole ? available : whole;
        band_tone_powers(samples + position, n, rate, band, offset_hz, scale, out);
    }
    return 0;
}

double movra_modem_tone_gains_from_levels(const double *levels_db, size_t count, double max_boost,
                                          double *gains)
{
    if (!gains || count == 0)
        return 0.0;
    if (!levels_db) {
        for (size_t i = 0; i < count; ++i)
            gains[i] = 1.0;
        return 1.0;
    }
    if (max_boost < 1.0)
        max_boost = 1.0;
    double reference = 0.0;
    for (size_t i = 0; i < count; ++i) {
        if (levels_db[i] > reference)
            reference = levels_db[i];
    }
    double sum_sq = 0.0;
    for (size_t i = 0; i < count; ++i) {
        double g = std::pow(10.0, (reference - levels_db[i]) / 20.0);
        gains[i] = g < max_boost ? g : max_boost;
        sum_sq += gains[i] * gains[i];
    }
    if (!(sum_sq > 0.0))
        return sum_sq;
    double norm = std::sqrt((double)count / sum_sq);
    for (size_t i = 0; i < count; ++i)
        gains[i] *= norm;
    return gains[count - 1];
}
