/* Fine timing of a payload: finds the symbol length and start that make its first pilot
 * pairs stand out best, and takes them only when they clearly differ from nominal and a
 * pilot pair confirms them. */
#ifndef MOVRA_MODEM_FINE_SYNC_H
#define MOVRA_MODEM_FINE_SYNC_H

#include <cstddef>
#include <cstdint>

namespace movra_modem_internal {

/* One timing hypothesis of the search and its pilot SNR. */
struct fine_timing_guess_t {
    double snr;
    double length;
    double correction;
};

/* Where a fine-timing search run a slice at a time stands. Value-initialised: not started. */
struct fine_sync_progress_t {
    int started = 0;
    int stage = 0; /* the coarse grid, the grid round the best, round the second, done */
    int length_index = 0;
    int correction_index = 0;
    fine_timing_guess_t first = {0.0, 0.0, 0.0};
    fine_timing_guess_t second = {0.0, 0.0, 0.0};
    fine_timing_guess_t best = {0.0, 0.0, 0.0};
};

/* Searches lengths within nominal +-4 % and start corrections within +-`range` samples of
 * `payload_start`. Writes the corrected length and start, or the nominal length and the
 * given start when no correction is taken; a correction that would move the start before
 * the buffer is never taken. */
void fine_sync(const float *samples, size_t fill, uint32_t rate, double offset_hz,
               double freq_scale, unsigned band, size_t nominal_len, double payload_start,
               double range, double *symbol_len_out, double *start_out);

/* The same search run a slice at a time: measures candidates from where `progress` stands
 * while `*work` is above zero, taking each candidate's work (in tone-samples) from it.
 * Returns 1 and writes the outputs once the search is complete, else 0; called again with
 * the same samples it continues, and the result is the one fine_sync gives. */
int fine_sync_resume(const float *samples, size_t fill, uint32_t rate, double offset_hz,
                     double freq_scale, unsigned band, size_t nominal_len, double payload_start,
                     double range, int64_t *work, fine_sync_progress_t *progress,
                     double *symbol_len_out, double *start_out);

} // namespace movra_modem_internal

#endif
