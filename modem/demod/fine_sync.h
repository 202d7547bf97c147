/* Fine timing of a payload: finds the symbol length and start that make its first pilot
 * pairs stand out best, and takes them only when they clearly differ from nominal and a
 * pilot pair confirms them. */
#ifndef MOVRA_MODEM_FINE_SYNC_H
#define MOVRA_MODEM_FINE_SYNC_H

#include <cstddef>
#include <cstdint>

namespace movra_modem_internal {

/* Searches lengths within nominal +-4 % and start corrections within +-`range` samples of
 * `payload_start`. Writes the corrected length and start, or the nominal length and the
 * given start when no correction is taken; a correction that would move the start before
 * the buffer is never taken. */
void fine_sync(const float *samples, size_t fill, uint32_t rate, double offset_hz,
               double freq_scale, unsigned band, size_t nominal_len, double payload_start,
               double range, double *symbol_len_out, double *start_out);

} // namespace movra_modem_internal

#endif
