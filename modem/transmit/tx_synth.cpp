/* Signal synthesis of an air-symbol stream: the preamble chirp, the header symbols in band 0
 * and the payload symbols in the mode's band and speed, all at one running phase. */
#include "transmit/tx_builder.h"

#include "air/air_header.h"
#include "air/mode_word.h"
#include "air/tone_plan.h"
#include "air/tone_synth.h"

#include <cmath>
#include <cstdint>

namespace movra_modem_internal {

namespace {

// Sample lengths of the three kinds of span: the preamble chirp, one header symbol and one payload
// symbol.
struct signal_layout {
    uint64_t chirp;
    uint64_t header_symbol;
    uint64_t payload_symbol;
};

// Header symbols always take HEADER_SPEED, and payload symbols take the speed in mode[2]. A zero
// length for any of the three spans returns EARG.
static int layout_for(const uint8_t mode[4], uint32_t rate, signal_layout *out)
{
    out->chirp = preamble_samples(rate);
    out->header_symbol = samples_for_ms(rate, movra_modem_speed_symbol_ms(HEADER_SPEED));
    out->payload_symbol = samples_for_ms(rate, movra_modem_speed_symbol_ms(mode[2]));
    if (out->chirp == 0 || out->header_symbol == 0 || out->payload_symbol == 0)
        return MOVRA_MODEM_EARG;
    return MOVRA_MODEM_OK;
}

// The first HEADER_SYMBOLS symbols go in band 0, and all later ones go in the mode's band mode[3].
static unsigned symbol_band(size_t index, const uint8_t mode[4])
{
    return index < HEADER_SYMBOLS ? 0 : mode[3];
}

/* Every symbol must name a tone of the band it is sent in. */
static int symbols_fit_bands(const uint8_t *symbols, size_t count, const uint8_t mode[4])
{
    // Runs before any sample is written, so a symbol out of its band's range leaves out untouched.
    for (size_t i = 0; i < count; ++i) {
        if (symbols[i] >= movra_modem_band_tone_count(symbol_band(i, mode)))
            return 0;
    }
    return 1;
}

} // namespace

int signal_sample_count(size_t air_count, const uint8_t mode[4], uint32_t rate,
                        uint64_t *count_out)
{
    if (!mode || !count_out)
        return MOVRA_MODEM_EARG;
    signal_layout lay;
    int rc = layout_for(mode, rate, &lay);
    if (rc != MOVRA_MODEM_OK)
        return rc;
    // The header count is capped at HEADER_SYMBOLS. If HEADER_SYMBOLS were 16, then 10 air symbols
    // give 10 header and 0 payload symbols, and 40 give 16 and 24.
    uint64_t header = air_count < HEADER_SYMBOLS ? air_count : HEADER_SYMBOLS;
    uint64_t payload = (uint64_t)air_count - header;
    /* Checked in 64 bits so that no caller is ever handed a wrapped buffer size. */
    const uint64_t limit = (uint64_t)SIZE_MAX / sizeof(float);
    // Each product is first checked by division against the limit. Then each sum is checked
    // against the room left under it, so nothing wraps.
    if (header > limit / lay.header_symbol || payload > limit / lay.payload_symbol)
        return MOVRA_MODEM_ENOROOM;
    uint64_t total = lay.chirp;
    uint64_t parts[2] = {header * lay.header_symbol, payload * lay.payload_symbol};
    for (uint64_t part : parts) {
        if (part > limit - total)
            return MOVRA_MODEM_ENOROOM;
        total += part;
    }
    *count_out = total;
    return MOVRA_MODEM_OK;
}

int synth_signal(const uint8_t *symbols, size_t count, const uint8_t mode[4], uint32_t rate,
                 double offset_hz, const double *gains, float *out, size_t capacity,
                 size_t *count_out)
{
    if (!symbols || !mode || !out || !count_out || !std::isfinite(offset_hz))
        return MOVRA_MODEM_EARG;
    *count_out = 0;
    if (!mode_valid(mode))
        return MOVRA_MODEM_ENOTALLOWED;
    signal_layout lay;
    int rc = layout_for(mode, rate, &lay);
    if (rc != MOVRA_MODEM_OK)
        return rc;
    // The chirp is written with no per-span check, so the capacity must hold it up front.
    if (capacity < lay.chirp)
        return MOVRA_MODEM_ENOROOM;
    if (!symbols_fit_bands(symbols, count, mode))
        return MOVRA_MODEM_ENOTALLOWED;

    // One phase variable is passed to the chirp and to every tone call, so each span continues
    // from the phase the previous one left.
    double phase = 0.0;
    synth_chirp(out, (size_t)lay.chirp, rate, offset_hz, &phase);
    uint64_t position = lay.chirp;
    for (size_t i = 0; i < count; ++i) {
        unsigned band = symbol_band(i, mode);
        bool header = i < HEADER_SYMBOLS;
        uint64_t length = header ? lay.header_symbol : lay.payload_symbol;
        unsigned tone = data_symbol_to_tone(symbols[i], band);
        double frequency = movra_modem_tone_frequency(tone, band) + offset_hz;
        double amplitude = TX_AMPLITUDE;
        // Only payload tones are scaled by the per-tone gains, indexed by tone number. Header
        // tones always use TX_AMPLITUDE, as do payload tones when gains is null.
        if (!header && gains)
            amplitude *= gains[tone];
        // A symbol that would overrun the capacity ends the call with ENOROOM. Samples already
        // written stay in out, but count_out stays 0.
        if (length > (uint64_t)capacity - position)
            return MOVRA_MODEM_ENOROOM;
        movra_modem_synth_tone(out + position, (size_t)length, frequency, rate, amplitude,
                               &phase);
        position += length;
    }
    *count_out = (size_t)position;
    return MOVRA_MODEM_OK;
}

} // namespace movra_modem_internal
