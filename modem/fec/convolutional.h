/* Systematic rate-1/2 convolutional codes (K = 7, taps 0x5B; K = 9, taps 0x171) and their
 * Viterbi decoders. The information bits travel as they are; the encoders make the parity stream. */
#ifndef MOVRA_MODEM_CONVOLUTIONAL_H
#define MOVRA_MODEM_CONVOLUTIONAL_H

#include <cstddef>
#include <cstdint>

namespace movra_modem_internal {

static const unsigned CONV_K7_TAIL = 6;
static const unsigned CONV_K9_TAIL = 8;

unsigned parity_k7(unsigned v);
unsigned parity_k9(unsigned v);

/* bits: n bytes of 0/1 (non-zero is 1); parity out: n + 6 (K = 7) or n + 8 (K = 9) bits.
 * 0, or -1 for a missing buffer or n = 0. */
int conv_k7_encode(const uint8_t *bits, size_t n, uint8_t *parity);
int conv_k9_encode(const uint8_t *bits, size_t n, uint8_t *parity);

/* Soft systematic bits[n] and parity bits[n + tail] in, n decoded bits out.
 * 0; -1 for a missing buffer or n = 0; -7 when working memory cannot be had. */
int viterbi_k7(const int8_t *sys, const int8_t *par, size_t n, uint8_t *bits);
int viterbi_k9(const int8_t *sys, const int8_t *par, size_t n, uint8_t *bits);

} // namespace movra_modem_internal

#endif
