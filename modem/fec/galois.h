/* Arithmetic in GF(2^m) for the three symbol widths of the modem bands (m = 4, 5, 6). */
#ifndef MOVRA_MODEM_GALOIS_H
#define MOVRA_MODEM_GALOIS_H

#include "movra_modem.h"

#include <cstdint>

namespace movra_modem_internal {

static const unsigned GF_MIN_BITS = 4;
static const unsigned GF_MAX_BITS = 6;
static const unsigned GF_MAX_SIZE = 64;

/* exp/log tables of one field; exp[order] repeats exp[0] = 1, log[0] is unused (0). */
struct gf_field {
    unsigned m;
    unsigned q;
    unsigned order;
    uint8_t exp[GF_MAX_SIZE];
    uint8_t log[GF_MAX_SIZE];
};

int gf_supported(unsigned m);
/* Constant tables for m, or null when m is unsupported. */
const gf_field *gf_tables(unsigned m);

/* Operands at or above q are not field elements: the operations give 0 for them. */
unsigned gf_mul(const gf_field *f, unsigned a, unsigned b);
unsigned gf_div(const gf_field *f, unsigned a, unsigned b);
unsigned gf_inv(const gf_field *f, unsigned a);
unsigned gf_pow(const gf_field *f, unsigned a, long e);

} // namespace movra_modem_internal

#endif
