/* Whole-buffer acquisition: finds a frame anywhere in a buffer, first by its sync pattern
 * and then by its preamble chirp, and confirms it by its header. */
#ifndef MOVRA_MODEM_ACQUISITION_H
#define MOVRA_MODEM_ACQUISITION_H

#include <cstddef>
#include <cstdint>

namespace movra_modem_internal {

/* Chirp scores: a candidate needs 12 dB; from 15 dB the sync quality is not checked. */
static const double CHIRP_CANDIDATE_DB = 12.0;
static const double CHIRP_TRUSTED_DB = 15.0;
/* Chirp scan step in ms. */
static const unsigned CHIRP_SCAN_STEP_MS = 250;

/* `header_symbol_len` is the nominal header symbol (200 ms) in samples. On success writes
 * the header start, the frequency offset and the clock scale (received / nominal symbol
 * length; may be null) and returns 0; -5 when no frame with a valid header is found. */
int acquire_buffer(const float *samples, size_t count, uint32_t rate, size_t header_symbol_len,
                   size_t *start, double *offset_hz, double *clock_scale);

} // namespace movra_modem_internal

#endif
