/* Tone plan: where the tones of each modem band sit, the symbol lengths of the speed codes
 * and how symbols map onto tones (Gray code). Synthesis and measurement have their own files. */
#include "air/tone_plan.h"

namespace movra_modem_internal {

namespace {

// tones is data_tones plus three marker tones (16 + 3 = 19), bits_per_symbol is log2 of
// data_tones, and selectable is 0 only for band 0.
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

// Symbol length in ms, indexed by speed code. Code 0 is 800 ms, and mode_valid allows only codes 1
// to 5.
static const unsigned SPEED_MS[6] = {800, 200, 150, 100, 50, 40};

static const band_info *band_at(unsigned band)
{
    return band < BAND_COUNT ? &BANDS[band] : nullptr;
}

struct marker_slots {
    unsigned low, mid, high;
};

static marker_slots marker_slots_for(unsigned tones)
{
    // Markers go at a quarter, a half and three quarters of the slots, which is 4, 9 and 14 for 19
    // tones. The bumps keep the slots distinct and rising for tiny tone counts.
    marker_slots m = {tones / 4, tones / 2, 3 * tones / 4};
    if (m.mid == m.low)
        m.mid = m.low + 1;
    if (m.high <= m.mid)
        m.high = m.mid + 1;
    return m;
}

} // namespace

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
    // Sync alternates band 0's high and low marker tones, 18 and 16, whatever band the mode names.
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
    // Data tones step past each marker slot, and each test sees the already shifted value. With
    // slots 4, 9 and 14, tone 8 becomes 9 and then 10. Bands of 7 tones or fewer, and indices
    // outside the band, are returned unchanged.
    if (tone >= m.low)
        tone += 1;
    if (tone >= m.mid)
        tone += 1;
    if (tone >= m.high)
        tone += 1;
    return tone;
}

uint64_t samples_for_ms(uint32_t rate, uint64_t ms)
{
    // The result truncates: 1 ms at 44100 Hz is 44 samples.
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
    // XOR of all right shifts undoes gray_encode, so 7 ^ 3 ^ 1 = 5, and gray_encode(5) is 7.
    for (unsigned shifted = x >> 1; shifted != 0; shifted >>= 1)
        result ^= shifted;
    return result;
}

unsigned data_symbol_to_tone(unsigned symbol, unsigned band)
{
    // Masking with data - 1 works because the data tone counts are 16, 32 and 64. Marker indices
    // and unknown bands pass through unchanged.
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
    // The symbol is reduced modulo the data tone count before coding: in band 0, symbol 21 becomes
    // 5 and then 7. Unknown bands give 0.
    return data ? gray_encode(symbol & (data - 1)) : 0;
}

} // namespace movra_modem_internal

using namespace movra_modem_internal;

unsigned movra_modem_band_tone_count(unsigned band)
{
    const band_info *b = band_at(band);
    return b ? b->tones : 0;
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

double movra_modem_tone_frequency(unsigned tone, unsigned band)
{
    unsigned spacing = band_spacing_hz(band);
    if (spacing == 0)
        return 0.0;
    // Frequencies follow slots, not tone indices. Band 0 tone 16, the low marker in slot 4, is 800
    // + 4 × 20 = 880 Hz. An unknown band gives 0.
    return BASE_TONE_HZ + (double)tone_slot(tone, band) * (double)spacing;
}

int movra_modem_is_marker_tone(unsigned tone, unsigned band)
{
    const band_info *b = band_at(band);
    return (b && tone >= b->data_tones && tone < b->tones) ? 1 : 0;
}

unsigned movra_modem_symbol_from_gray(unsigned value, unsigned band)
{
    unsigned data = band_data_tone_count(band);
    return data ? gray_decode(value & (data - 1)) : 0;
}
