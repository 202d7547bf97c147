// An ideal demodulator for synthesis tests: known symbol starts, Goertzel over each window.
#include "support_ideal_demod.h"

#include "air/air_header.h"
#include "air/tone_measure.h"
#include "air/tone_plan.h"

using namespace movra_modem_internal;

uint64_t air_symbol_samples(size_t index, const uint8_t mode[4], uint32_t rate)
{
    // The first HEADER_SYMBOLS symbols always use HEADER_SPEED. Every later symbol uses the mode's
    // speed in mode[2].
    unsigned speed = index < HEADER_SYMBOLS ? HEADER_SPEED : mode[2];
    return samples_for_ms(rate, movra_modem_speed_symbol_ms(speed));
}

std::vector<uint8_t> ideal_demodulate(const float *samples, size_t count, size_t symbols,
                                      const uint8_t mode[4], uint32_t rate)
{
    std::vector<uint8_t> out;
    // Decoding assumes the buffer starts with the preamble at sample 0, so the first symbol begins
    // right after it.
    uint64_t position = preamble_samples(rate);
    double powers[MAX_TONES];
    for (size_t i = 0; i < symbols; ++i) {
        // Header symbols are read in band 0 and payload symbols in the mode's band, mode[3].
        unsigned band = i < HEADER_SYMBOLS ? 0 : mode[3];
        uint64_t len = air_symbol_samples(i, mode, rate);
        symbol_window_t w = symbol_window((double)len, band, 1.0, rate);
        // A window that would run past the buffer ends decoding, so the result can hold fewer than
        // `symbols` entries.
        if (position + w.offset + w.length > count)
            break;
        unsigned tones = band_tone_powers(samples + position + w.offset, w.length, rate, band,
                                          0.0, 1.0, powers);
        // The strongest tone in the window is taken as the symbol and mapped back to its data
        // value for that band.
        out.push_back((uint8_t)tone_to_data_symbol((unsigned)argmax(powers, tones), band));
        // The position moves by the whole symbol length, not the window length, so the next window
        // keeps the same offset inside its own symbol.
        position += len;
    }
    return out;
}
