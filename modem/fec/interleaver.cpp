/* Payload interleaver: permutation i -> (s * i) mod n with a step chosen for spread. */
#include "fec/interleaver.h"

#include "fec/soft_bits.h"
#include "movra_modem.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

namespace movra_modem_internal {

namespace {

// Nearby positions are those 1 to 16 apart; ties in spread go to the step closest to 0.618 n.
static const size_t SPREAD_PROBES = 16;
static const double GOLDEN_FRACTION = 0.618;

size_t gcd(size_t a, size_t b)
{
    while (b) {
        size_t t = a % b;
        a = b;
        b = t;
    }
    return a;
}

/* Smallest circular distance between the images of nearby positions. */
size_t spread_of(size_t t, size_t n)
{
    // Positions j apart land (t × j) mod n apart, measured around the circle. Example n = 10, t =
    // 7: j = 1 gives 3, j = 2 gives 4, j = 3 gives 1, so the spread is at most 1.
    size_t probes = n - 1 < SPREAD_PROBES ? n - 1 : SPREAD_PROBES;
    size_t best = n;
    for (size_t j = 1; j <= probes; ++j) {
        size_t d = (t * j) % n;
        size_t circular = d < n - d ? d : n - d;
        if (circular < best)
            best = circular;
    }
    return best;
}

double golden_distance(size_t t, size_t n)
{
    return std::fabs((double)t / (double)n - GOLDEN_FRACTION);
}

/* Applies the permutation with step s to n items of width bytes; forward gathers,
 * backward scatters. */
void permute(const uint8_t *in, uint8_t *out, size_t n, size_t s, size_t width, bool forward)
{
    for (size_t i = 0; i < n; ++i) {
        // With gcd(s, n) = 1 this hits each of 0..n − 1 once, so the backward scatter undoes the
        // forward gather.
        size_t j = (s * i) % n;
        if (forward)
            std::memcpy(out + i * width, in + j * width, width);
        else
            std::memcpy(out + j * width, in + i * width, width);
    }
}

int permute_in_place(uint8_t *symbols, size_t n, bool forward)
{
    if (!symbols)
        return MOVRA_MODEM_EARG;
    if (n > MAX_PAYLOAD_SYMBOLS)
        return MOVRA_MODEM_ENOTALLOWED;
    size_t step = interleave_step(n);
    // Step 1 is the identity, so nothing needs moving.
    if (n <= 1 || step == 1)
        return MOVRA_MODEM_OK;
    uint8_t *copy = (uint8_t *)std::malloc(n);
    if (!copy)
        return MOVRA_MODEM_ENOROOM;
    std::memcpy(copy, symbols, n);
    permute(copy, symbols, n, step, 1, forward);
    std::free(copy);
    return MOVRA_MODEM_OK;
}

} // namespace

size_t interleave_step(size_t n)
{
    // Fewer than 4 symbols are left unpermuted.
    if (n < 4)
        return 1;
    size_t best_spread = 0, step = 1;
    // Candidates run from n / 2 to 3n / 4 and must be coprime with n to form a permutation. Any
    // coprime candidate has spread at least 1, so the first one replaces the initial step 1. With
    // none, step stays 1 and the order is kept. Example n = 10: 5 and 6 share factors with 10,
    // leaving 7.
    for (size_t t = n / 2; t <= (3 * n) / 4 && t < n; ++t) {
        if (gcd(t, n) != 1)
            continue;
        size_t spread = spread_of(t, n);
        if (spread > best_spread ||
            (spread == best_spread && golden_distance(t, n) < golden_distance(step, n))) {
            best_spread = spread;
            step = t;
        }
    }
    return step;
}

int interleave_symbols(uint8_t *symbols, size_t n)
{
    return permute_in_place(symbols, n, true);
}

int deinterleave_symbols(uint8_t *symbols, size_t n)
{
    return permute_in_place(symbols, n, false);
}

int deinterleave_soft_bits(const int8_t *in, size_t n, int8_t *out)
{
    if (!in || !out)
        return MOVRA_MODEM_EARG;
    if (n > MAX_PAYLOAD_SYMBOLS)
        return MOVRA_MODEM_ENOTALLOWED;
    const uint8_t *src = (const uint8_t *)in;
    uint8_t *dst = (uint8_t *)out;
    size_t step = interleave_step(n);
    // Uses the same step as the symbols, so each symbol's 6 soft bytes end up beside it; out must
    // hold n × SOFT_BITS_PER_SYMBOL bytes.
    if (n < 2 || step == 1)
        std::memcpy(dst, src, n * SOFT_BITS_PER_SYMBOL);
    else
        permute(src, dst, n, step, SOFT_BITS_PER_SYMBOL, false);
    return MOVRA_MODEM_OK;
}

} // namespace movra_modem_internal
