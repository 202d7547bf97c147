/* Tone plan: modem bands, speed codes, marker placement and the Gray mapping of symbols. */
#ifndef MOVRA_MODEM_TONE_PLAN_H
#define MOVRA_MODEM_TONE_PLAN_H

#include "movra_modem.h"

#include <cstddef>
#include <cstdint>

namespace movra_modem_internal {

/* Most tones the receive chain handles in one band; per-tone arrays are sized for it. */
static const unsigned MAX_TONES = 80;
static const unsigned BAND_COUNT = 5;
static const unsigned HEADER_SPEED = 1;
static const unsigned SYNC_SYMBOLS = 16;
/* Frequency of tone slot 0 in every band; the chirp starts here too. */
static const double BASE_TONE_HZ = 800.0;

unsigned band_data_tone_count(unsigned band);
unsigned band_spacing_hz(unsigned band);

unsigned tone_slot(unsigned tone, unsigned band);
unsigned marker_tone_low(unsigned band);
unsigned marker_tone_mid(unsigned band);
unsigned marker_tone_high(unsigned band);
unsigned sync_tone(unsigned index);

uint64_t samples_for_ms(uint32_t rate, uint64_t ms);
uint64_t preamble_samples(uint32_t rate);

unsigned gray_encode(unsigned x);
unsigned gray_decode(unsigned x);
unsigned data_symbol_to_tone(unsigned symbol, unsigned band);
unsigned tone_to_data_symbol(unsigned tone, unsigned band);
unsigned symbol_gray_masked(unsigned symbol, unsigned band);

} // namespace movra_modem_internal

#endif
