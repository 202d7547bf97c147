/* Air-header demodulation from audio: the 43 header symbols with the three copies of each
 * field combined by their summed tone powers, and the full header check. */
#ifndef MOVRA_MODEM_HEADER_DEMOD_H
#define MOVRA_MODEM_HEADER_DEMOD_H

#include <cstddef>
#include <cstdint>

namespace movra_modem_internal {

/* Demodulates the 43 header symbols from `start`, each `symbol_len` samples, into
 * `symbols` (43 bytes). The repeated mode, length and CRC nibbles are decided from the sums
 * of their copies' tone powers, and the decision is written into every copy. The lenient
 * mode word goes to `lenient_word` when given. Returns 0, -1 for a bad argument or a
 * length that rounds to 0, -7 when the header runs past `fill`. */
int demod_header(const float *samples, size_t fill, uint32_t rate, size_t start,
                 double symbol_len, double offset_hz, double freq_scale, uint8_t symbols[43],
                 uint16_t *lenient_word);

/* demod_header that also keeps each symbol's own decision, before the copies are combined, in
 * `own` (43 bytes). */
int demod_header_keeping_copies(const float *samples, size_t fill, uint32_t rate, size_t start,
                                double symbol_len, double offset_hz, double freq_scale,
                                uint8_t symbols[43], uint8_t own[43], uint16_t *lenient_word);

/* The strict reading of 43 demodulated header symbols: 2-of-3 vote of the mode word, a valid
 * mode, a length of 1..1056 and the CRC-8. 1 with the mode and length (either out may be
 * null), else 0. */
int header_accept(const uint8_t symbols[43], uint8_t mode[4], size_t *length);

/* 1 when the copies' own decisions (`own`, as demod_header_keeping_copies keeps them) vote
 * 2-of-3 for the same mode, length and CRC nibbles as the combined `symbols`, else 0. A header
 * read with a misjudged clock drifts along its symbols, so its copies disagree, while their
 * combination still passes the CRC-8 about once in 256 reads. */
int header_copies_agree(const uint8_t symbols[43], const uint8_t own[43]);

/* 1 when a header at `start` demodulates and passes every check, else 0. */
int check_header(const float *samples, size_t fill, uint32_t rate, size_t start,
                 double symbol_len, double offset_hz, double freq_scale);

} // namespace movra_modem_internal

#endif
