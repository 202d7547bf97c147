/* Signal-to-noise of pilot pairs: one pair, and the worst of the first pairs of a payload
 * under a start and symbol-length hypothesis. */
#ifndef MOVRA_MODEM_PILOT_SNR_H
#define MOVRA_MODEM_PILOT_SNR_H

#include <cstddef>
#include <cstdint>

namespace movra_modem_internal {

/* Returned when no SNR could be measured. */
static const double PILOT_SNR_NONE = -1000.0;

/* SNR in dB (-30..60) of a pilot pair at `position`, each pilot `length` samples: the smaller
 * of high marker vs. the other tones of the first window and low marker vs. the others of
 * the second. PILOT_SNR_NONE when the band is unusable or the pair does not fit. */
double estimate_snr(const float *samples, size_t fill, uint32_t rate, unsigned band,
                    double offset_hz, double freq_scale, size_t position, size_t length);

/* As estimate_snr, but exact only above `floor_db`: a pair that cannot come out above it
 * is cut short and gives some value not above the floor. */
double estimate_snr_above(const float *samples, size_t fill, uint32_t rate, unsigned band,
                          double offset_hz, double freq_scale, size_t position, size_t length,
                          double floor_db);

/* Worst SNR of the first four pilot pairs of a payload starting at start + correction with
 * symbols of `symbol_len` samples; needs at least two measurable pairs. */
double estimate_snr_window(const float *samples, size_t fill, uint32_t rate, unsigned band,
                           double offset_hz, double freq_scale, double start, double symbol_len,
                           double correction);

/* As estimate_snr_window, but exact only above `floor_db`: once the result cannot come out
 * above it the measurement stops and gives some value not above the floor. Searches that
 * only want a better candidate pass their current bar. */
double estimate_snr_window_above(const float *samples, size_t fill, uint32_t rate, unsigned band,
                                 double offset_hz, double freq_scale, double start,
                                 double symbol_len, double correction, double floor_db);

/* Sample index of the first pilot of pair `pair` (0..3) of a payload; negative when it
 * would lie before the buffer. */
int64_t pilot_pair_position(double start, double symbol_len, unsigned pair);

} // namespace movra_modem_internal

#endif
