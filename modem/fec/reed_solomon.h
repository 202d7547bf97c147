/* Systematic Reed-Solomon codec over GF(2^m), used as RS(4,2) by the RS_4_2 FEC kind. */
#ifndef MOVRA_MODEM_REED_SOLOMON_H
#define MOVRA_MODEM_REED_SOLOMON_H

#include "fec/galois.h"

#include <cstddef>
#include <cstdint>

namespace movra_modem_internal {

/* Working arrays hold 64 symbols, so codewords are at most 63 symbols long. */
static const unsigned RS_MAX_SYMBOLS = 64;

/* Monic generator (x - a^1)...(x - a^nsym), highest degree first; out holds nsym + 1 entries. */
void rs_generator(const gf_field *f, unsigned nsym, uint8_t *out);

/* 0, or -1 for bad arguments (including a data symbol not below 2^m). */
int rs_encode(unsigned m, unsigned n, unsigned k, const uint8_t *data, uint8_t *parity);
/* 0 when clean, the number of corrected symbols, -1 for bad arguments, -4 when uncorrectable. */
int rs_decode(unsigned m, unsigned n, unsigned k, uint8_t *codeword);

/* S_1..S_nsym at out[1..nsym]; out holds nsym + 1 entries. */
void rs_syndromes(const gf_field *f, const uint8_t *codeword, unsigned n, unsigned nsym,
                  uint8_t *out);
int rs_syndromes_zero(const gf_field *f, const uint8_t *codeword, unsigned n, unsigned nsym);

/* Solves matrix * out = rhs (size rows of 64 entries) by Gauss-Jordan; matrix and rhs are consumed.
 * 0, or -1 when the matrix is singular or size is out of range. */
int gf_solve(const gf_field *f, unsigned size, uint8_t matrix[][RS_MAX_SYMBOLS], uint8_t *rhs,
             uint8_t *out);

int rs42_encode(unsigned m, const uint8_t data[2], uint8_t parity[2]);
int rs42_decode(unsigned m, uint8_t codeword[4]);

/* Reserved codec entry points; they always report an unsupported feature. */
int fec_unsupported_1(unsigned m, const uint8_t *in, uint8_t *out);
int fec_unsupported_2(unsigned m, const uint8_t *in, uint8_t *out);
int fec_unsupported_3(unsigned m, const uint8_t *in, uint8_t *out);

} // namespace movra_modem_internal

#endif
