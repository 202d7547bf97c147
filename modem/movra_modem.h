/* Public interface of the modem core: records, result codes and the movra_modem_* entry points.
 * Plain C linkage so that any caller (the station, tools, tests) can use it without Qt. */
#ifndef MOVRA_MODEM_H
#define MOVRA_MODEM_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Result codes shared by every modem function: 0 success, negative failure. */
enum {
    MOVRA_MODEM_OK = 0,
    MOVRA_MODEM_EARG = -1,        /* bad argument */
    MOVRA_MODEM_ENOTALLOWED = -2, /* value, length or mode not allowed */
    MOVRA_MODEM_ECRC = -3,        /* frame CRC-16 mismatch */
    MOVRA_MODEM_ECORRECT = -4,    /* error correction failed */
    MOVRA_MODEM_EDATA = -5,       /* absent or malformed received data */
    MOVRA_MODEM_ENOROOM = -7,     /* no room / out of memory */
    MOVRA_MODEM_EUNSUPPORTED = -8 /* reserved feature */
};

/* ---- Tone plan, symbol mapping and tone synthesis ---- */
unsigned movra_modem_band_tone_count(unsigned band);
unsigned movra_modem_band_selectable(unsigned band);
unsigned movra_modem_band_bits_per_symbol(unsigned band);
unsigned movra_modem_band_width_hz(unsigned band);
unsigned movra_modem_speed_symbol_ms(unsigned speed);
double movra_modem_tone_frequency(unsigned tone, unsigned band);
int movra_modem_is_marker_tone(unsigned tone, unsigned band);
unsigned movra_modem_symbol_from_gray(unsigned value, unsigned band);
void movra_modem_synth_tone(float *out, size_t count, double frequency_hz, uint32_t rate,
                            double amplitude, double *phase);
void movra_modem_synth_band_tone(float *out, size_t count, unsigned tone, unsigned band,
                                 uint32_t rate, double amplitude, double *phase);
unsigned movra_modem_measure_tone_powers(const float *samples, size_t count, uint32_t rate,
                                         unsigned band, double *out);
double movra_modem_tone_gains_from_levels(const double *levels_db, size_t count, double max_boost,
                                          double *gains);

/* ---- Check sums, Galois fields and Reed-Solomon ---- */

/* ---- Soft bits, convolutional codes and LDPC ---- */

/* ---- FEC framing and interleaver ---- */

/* ---- Air header, pilots and symbol streams ---- */

/* ---- Byte frame: route header and message header ---- */

/* ---- Metadata records ---- */

/* ---- Text codec ---- */

/* ---- Protocol text forms ---- */

/* ---- Mode strings, recommendation and negotiation ---- */

/* ---- Records, state and events ---- */

/* ---- Squelch, level and carrier detection ---- */

/* ---- Symbol-timing tracker ---- */

/* ---- Acquisition ---- */

/* ---- Transmit builder ---- */

/* ---- Receive interface ---- */

#ifdef __cplusplus
}
#endif

#endif /* MOVRA_MODEM_H */
