/* LDPC encoding along the accumulator chain and normalised min-sum decoding on soft bits. */
#include "fec/ldpc.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

namespace movra_modem_internal {

namespace {

// Scales every check message down, the normalisation of normalised min-sum.
static const float MIN_SUM_SCALE = 0.75f;
static const float MAGNITUDE_START = 1e30f;
static const unsigned MIN_RATE = 2;
static const unsigned MAX_RATE = 4;

// n up to LDPC_MAX_INFO_BITS, and r from 2 to 4 for rates 1/2 to 1/4.
bool code_arguments_valid(size_t n, unsigned r)
{
    return n != 0 && n <= LDPC_MAX_INFO_BITS && r >= MIN_RATE && r <= MAX_RATE;
}

bool checks_satisfied(const ldpc_graph *g, const uint8_t *hard)
{
    // A check holds when the XOR of the hard bits on its edges is 0.
    for (uint32_t c = 0; c < g->m; ++c) {
        uint8_t x = 0;
        for (uint32_t e = g->check_start[c]; e < g->check_start[c + 1]; ++e)
            x ^= hard[g->edge_var[e]];
        if (x)
            return false;
    }
    return true;
}

/* Min-sum check update reading the posteriors of the previous iteration. */
void update_checks(const ldpc_graph *g, const float *q, float *msg)
{
    for (uint32_t c = 0; c < g->m; ++c) {
        uint32_t first = g->check_start[c], last = g->check_start[c + 1];
        // Keeps the two smallest magnitudes per check. Each edge gets min2 if its own magnitude is
        // min1, else min1: the smallest among the other edges. When two edges share the minimum,
        // min2 equals min1, so both get that value.
        float min1 = MAGNITUDE_START, min2 = MAGNITUDE_START;
        float sign = 1.0f;
        for (uint32_t e = first; e < last; ++e) {
            float v = q[g->edge_var[e]];
            float mag = std::fabs(v);
            if (mag < min1) {
                min2 = min1;
                min1 = mag;
            } else if (mag < min2) {
                min2 = mag;
            }
            if (v < 0.0f)
                sign = -sign;
        }
        /* Positive soft bits mean 1: a check of odd degree flips the product of signs. */
        float degree_sign = ((last - first) % 2) ? -1.0f : 1.0f;
        for (uint32_t e = first; e < last; ++e) {
            float v = q[g->edge_var[e]];
            float mag = std::fabs(v) == min1 ? min2 : min1;
            float r = MIN_SUM_SCALE * degree_sign * sign * mag;
            // Flipping by the edge's own sign removes it from the product, leaving the sign of the
            // other edges.
            msg[e] = v < 0.0f ? -r : r;
        }
    }
}

void update_variables(const ldpc_graph *g, const float *channel, const float *msg, float *q,
                      uint8_t *hard)
{
    uint32_t vars = g->n + g->m;
    for (uint32_t v = 0; v < vars; ++v) {
        // The posterior is the channel value plus every incoming check message, and it feeds the
        // next check update.
        float sum = channel[v];
        for (uint32_t k = g->var_start[v]; k < g->var_start[v + 1]; ++k)
            sum += msg[g->var_edges[k]];
        q[v] = sum;
        hard[v] = sum > 0.0f ? 1 : 0;
    }
}

int decode_on_graph(const ldpc_graph *g, const int8_t *soft, uint8_t *bits)
{
    uint32_t vars = g->n + g->m;
    float *channel = (float *)std::malloc((size_t)vars * sizeof(float));
    float *q = (float *)std::malloc((size_t)vars * sizeof(float));
    float *msg = (float *)std::calloc(g->edges, sizeof(float));
    uint8_t *hard = (uint8_t *)std::malloc(vars);
    int rc = MOVRA_MODEM_ENOROOM;
    if (channel && q && msg && hard) {
        // q starts at the channel values because update_checks reads q first; msg starts at zero.
        for (uint32_t v = 0; v < vars; ++v)
            channel[v] = q[v] = (float)soft[v];
        // Stops at the first iteration whose hard bits satisfy every check, within
        // LDPC_MAX_ITERATIONS.
        for (unsigned it = 0; it < LDPC_MAX_ITERATIONS; ++it) {
            update_checks(g, q, msg);
            update_variables(g, channel, msg, q, hard);
            if (checks_satisfied(g, hard))
                break;
        }
        rc = MOVRA_MODEM_ECORRECT;
        // Re-testing after the loop makes a run that used up its iterations end in ECORRECT; only
        // the n information bits are copied out.
        if (checks_satisfied(g, hard)) {
            std::memcpy(bits, hard, g->n);
            rc = MOVRA_MODEM_OK;
        }
    }
    std::free(channel);
    std::free(q);
    std::free(msg);
    std::free(hard);
    return rc;
}

} // namespace

int ldpc_encode(const uint8_t *bits, size_t n, unsigned r, uint8_t *parity)
{
    if (!bits || !parity || !code_arguments_valid(n, r))
        return MOVRA_MODEM_EARG;
    // Example: n = 96 and r = 4 give 288 parity bits; parity must hold m bytes.
    uint32_t m = (uint32_t)((r - 1) * n);
    // The returned graph is used only while the lock is held, since another call may rebuild the
    // cache.
    std::lock_guard<std::mutex> hold(ldpc_cache_mutex());
    const ldpc_graph *g = ldpc_matrix_get((uint32_t)n, m);
    if (!g)
        return MOVRA_MODEM_ENOROOM;
    std::memset(parity, 0, m);
    // Each set information bit toggles the syndrome of its three checks. Check c joins parity c
    // and c + 1, and the last check only parity m − 1. Walking down from the end therefore gives
    // p[c] = s[c] ^ p[c + 1]. Example with s = 1, 0, 1: p2 = 1, p1 = 1, p0 = 0.
    for (size_t i = 0; i < n; ++i) {
        if (!bits[i])
            continue;
        for (unsigned k = 0; k < LDPC_CHECKS_PER_BIT; ++k)
            parity[g->info_checks[LDPC_CHECKS_PER_BIT * i + k]] ^= 1;
    }
    /* Accumulator chain: p[M-1] = s[M-1], p[c] = s[c] ^ p[c+1]. */
    for (uint32_t c = m - 1; c-- > 0;)
        parity[c] ^= parity[c + 1];
    return MOVRA_MODEM_OK;
}

int ldpc_decode(const int8_t *soft, size_t n, unsigned r, uint8_t *bits)
{
    if (!soft || !bits || !code_arguments_valid(n, r))
        return MOVRA_MODEM_EARG;
    uint32_t m = (uint32_t)((r - 1) * n);
    /* The graph stays locked for the whole decode so no other thread can replace it meanwhile. */
    std::lock_guard<std::mutex> hold(ldpc_cache_mutex());
    const ldpc_graph *g = ldpc_matrix_get((uint32_t)n, m);
    if (!g)
        return MOVRA_MODEM_ENOROOM;
    return decode_on_graph(g, soft, bits);
}

} // namespace movra_modem_internal

using namespace movra_modem_internal;

int movra_modem_ldpc_encode_half(const uint8_t *bits, size_t n, uint8_t *parity)
{
    // Rate 1/2, so m = n parity bits.
    return ldpc_encode(bits, n, 2, parity);
}

int movra_modem_ldpc_decode_half(const int8_t *soft, size_t n, uint8_t *bits)
{
    return ldpc_decode(soft, n, 2, bits);
}
