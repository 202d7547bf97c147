/* GF(2^m) tables, generated at compile time so they are constant data shared by every thread. */
#include "fec/galois.h"

#include "movra_modem.h"

namespace movra_modem_internal {

namespace {

// Walks the powers of x. d doubles each step and is reduced by the polynomial when bit m appears.
// With m = 4 and 0x13 this gives 1, 2, 4, 8, then 16 ^ 0x13 = 3. A primitive polynomial makes the
// order values distinct, so log inverts exp over the non-zero elements.
constexpr gf_field build_field(unsigned m, unsigned polynomial)
{
    gf_field f{};
    f.m = m;
    f.q = 1u << m;
    f.order = f.q - 1;
    unsigned d = 1;
    for (unsigned i = 0; i < f.order; ++i) {
        f.exp[i] = (uint8_t)d;
        f.log[d] = (uint8_t)i;
        d <<= 1;
        if (d & f.q)
            d ^= polynomial;
    }
    f.exp[f.order] = 1;
    return f;
}

/* Primitive polynomials x^4+x+1, x^5+x^2+1 and x^6+x+1. */
constexpr gf_field FIELDS[3] = {
    build_field(4, 0x13),
    build_field(5, 0x25),
    build_field(6, 0x43),
};

inline bool is_nonzero_element(const gf_field *f, unsigned a)
{
    // The a < q test keeps log lookups inside the field's table.
    return a != 0 && a < f->q;
}

} // namespace

int gf_supported(unsigned m)
{
    return (m >= GF_MIN_BITS && m <= GF_MAX_BITS) ? 1 : 0;
}

const gf_field *gf_tables(unsigned m)
{
    return gf_supported(m) ? &FIELDS[m - GF_MIN_BITS] : nullptr;
}

unsigned gf_mul(const gf_field *f, unsigned a, unsigned b)
{
    if (!f || !is_nonzero_element(f, a) || !is_nonzero_element(f, b))
        return 0;
    return f->exp[(f->log[a] + f->log[b]) % f->order];
}

unsigned gf_div(const gf_field *f, unsigned a, unsigned b)
{
    if (!f || !is_nonzero_element(f, a) || !is_nonzero_element(f, b))
        return 0;
    // Adding order before subtracting keeps the unsigned exponent from wrapping.
    return f->exp[(f->log[a] + f->order - f->log[b]) % f->order];
}

unsigned gf_inv(const gf_field *f, unsigned a)
{
    if (!f || !is_nonzero_element(f, a))
        return 0;
    return f->exp[(f->order - f->log[a]) % f->order];
}

unsigned gf_pow(const gf_field *f, unsigned a, long e)
{
    if (!f)
        return 0;
    // e = 0 gives 1 even for a = 0.
    if (e == 0)
        return 1;
    if (!is_nonzero_element(f, a))
        return 0;
    // A negative exponent inverts a, then raises it to |e| mod order.
    if (e < 0) {
        a = gf_inv(f, a);
        /* -e may overflow for LONG_MIN; reduce first, the exponent only matters modulo order. */
        e = -(e % (long)f->order);
    }
    unsigned long reduced = (unsigned long)e % f->order;
    // reduced and log[a] are both below order (at most 63), so the product cannot overflow.
    return f->exp[(reduced * f->log[a]) % f->order];
}

} // namespace movra_modem_internal

using namespace movra_modem_internal;

unsigned movra_modem_gf_mul(unsigned m, unsigned a, unsigned b)
{
    return gf_mul(gf_tables(m), a, b);
}

unsigned movra_modem_gf_inv(unsigned m, unsigned a)
{
    return gf_inv(gf_tables(m), a);
}
