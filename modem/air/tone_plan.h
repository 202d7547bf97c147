/* Tone plan: modem bands, speed codes, marker placement, Gray mapping, synthesis and Goertzel. */
#ifndef MOVRA_MODEM_TONE_PLAN_H
#define MOVRA_MODEM_TONE_PLAN_H

#include "movra_modem.h"

#include <cstddef>
#include <cstdint>

/* Most tones the receive chain handles in one band; per-tone arrays are sized for it. */
static const unsigned MAX_TONES = 80;
static const unsigned BAND_COUNT = 5;
static const unsigned HEADER_SPEED = 1;
static const unsigned SYNC_SYMBOLS = 16;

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

void synth_chirp(float *out, size_t count, uint32_t rate, double offset_hz, double *phase);

double goertzel_power(const float *samples, size_t count, double frequency_hz, uint32_t rate);
/* goertzel_power of n (samples, frequency) pairs, each over `count` samples, in one pass. */
void goertzel_powers(const float *const *samples, const double *frequencies, unsigned n,
                     size_t count, uint32_t rate, double *out);
double tone_power_at(const float *samples, size_t count, uint32_t rate, unsigned tone,
                     unsigned band, double offset_hz, double scale);
unsigned band_tone_powers(const float *samples, size_t count, uint32_t rate, unsigned band,
                          double offset_hz, double scale, double *out);
size_t argmax(const double *values, size_t count);

/* Analysis window inside one symbol, in samples from the symbol start. */
struct symbol_window_t {
    size_t offset;
    size_t length;
};

symbol_window_t symbol_window(double symbol_len, unsigned band, double freq_scale, uint32_t rate);
int symbol_tone_powers(const float *samples, size_t fill, size_t position, symbol_window_t window,
                       double symbol_len, uint32_t rate, unsigned band, double offset_hz,
                       double scale, double *out);

#endif
