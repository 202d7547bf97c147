/* Tone measurement: Goertzel powers of tones and bands, and the analysis window of a symbol. */
#ifndef MOVRA_MODEM_TONE_MEASURE_H
#define MOVRA_MODEM_TONE_MEASURE_H

#include "movra_modem.h"

#include <cstddef>
#include <cstdint>

namespace movra_modem_internal {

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

} // namespace movra_modem_internal

#endif
