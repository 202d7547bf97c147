/* Whole-buffer payload demodulation: walks the payload of a frame whose header position,
 * offset and mode are known, with fine timing, pilot re-timing and the early-late gate. */
#ifndef MOVRA_MODEM_PAYLOAD_DEMOD_H
#define MOVRA_MODEM_PAYLOAD_DEMOD_H

#include <cstddef>
#include <cstdint>

namespace movra_modem_internal {

/* Demodulates the payload and pilots of the frame whose header starts at `start` (header
 * symbols of `header_symbol_len` samples) into symbols[43..capacity-1]; the 43 header slots
 * are left to the caller. `symbol_count` receives the air-symbol count (43 + what was read).
 * With `powers` (capacity rows of the band's tone count), each data symbol's tone powers go
 * into its row and header and pilot rows are zeroed; nothing is written beyond `capacity`
 * rows or symbols. `tone_count` and `mean_ratio_db` (mean carrier ratio of the data symbols)
 * are optional. Returns 0, -1 for missing buffers, a band outside the table or a speed
 * without samples, and -7 when the capacity cannot even hold the header. */
int demod_payload_buffer(const float *samples, size_t count, uint32_t rate, size_t start,
                         double header_symbol_len, const uint8_t mode[4], double offset_hz,
                         double freq_scale, uint8_t *symbols, size_t capacity,
                         size_t *symbol_count, double *powers, unsigned *tone_count,
                         double *mean_ratio_db);

} // namespace movra_modem_internal

#endif
