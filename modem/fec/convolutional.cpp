/* Convolutional encoders and soft-decision Viterbi decoders of the two CONV FEC kinds. */
#include "fec/convolutional.h"

#include "movra_modem.h"

#include <cstdlib>

namespace movra_modem_internal {

namespace {

static const unsigned TAPS_K7 = 0x5B;
static const unsigned TAPS_K9 = 0x171;
// The metric arrays are sized for the larger code's 256 states.
static const unsigned MAX_STATES = 256;
static const double METRIC_NONE = -1e30;
// A state counts as reached only when its metric is above this value. Unreached states stay at
// METRIC_NONE, which is below it, while real path metrics lie far above both.
static const double METRIC_ALIVE = -1e29;

struct conv_code {
    unsigned taps;
    unsigned tail;      /* K - 1 zero bits that bring the register back to state 0 */
    unsigned reg_mask;  /* K bits */
    unsigned states;    /* 2^(K-1) */
};

static const conv_code CODE_K7 = {TAPS_K7, CONV_K7_TAIL, 0x7F, 64};
static const conv_code CODE_K9 = {TAPS_K9, CONV_K9_TAIL, 0x1FF, 256};

unsigned parity_of(unsigned v)
{
    unsigned p = 0;
    while (v) {
        // Folds every set bit into one parity bit, so 0x5 gives 0 and 0x7 gives 1.
        p ^= v & 1u;
        v >>= 1;
    }
    return p;
}

int conv_encode(const conv_code &code, const uint8_t *bits, size_t n, uint8_t *parity)
{
    if (!bits || !parity || n == 0)
        return MOVRA_MODEM_EARG;
    unsigned reg = 0;
    // Emits one parity bit per input step, followed by tail zeros, so parity must hold n + tail
    // entries. The newest bit enters at the register's low end, and after the tail the low K - 1
    // bits are zero.
    for (size_t i = 0; i < n + code.tail; ++i) {
        unsigned u = (i < n && bits[i]) ? 1u : 0u;
        reg = ((reg << 1) | u) & code.reg_mask;
        parity[i] = (uint8_t)parity_of(reg & code.taps);
    }
    return MOVRA_MODEM_OK;
}

/* One trellis step: extends every live state by input 0 (and 1 outside the tail). */
void viterbi_step(const conv_code &code, const double *metric, double *next, uint8_t *survivor,
                  int sys, int par, bool in_tail)
{
    // Each step starts with every state unreached, so the first candidate that arrives always
    // wins.
    for (unsigned s = 0; s < code.states; ++s)
        next[s] = METRIC_NONE;
    // During the tail the encoder was fed only zeros, so input 1 is never hypothesised there.
    unsigned inputs = in_tail ? 1u : 2u;
    for (unsigned s = 0; s < code.states; ++s) {
        if (!(metric[s] > METRIC_ALIVE))
            continue;
        for (unsigned u = 0; u < inputs; ++u) {
            unsigned v = (s << 1) | u;
            // v is the K-bit register after shifting u in, and its low K - 1 bits are the new
            // state. For the 64-state code, s = 0x21 and u = 1 give v = 0x43 and to = 3.
            unsigned to = v & (code.states - 1);
            unsigned p = parity_of(v & code.taps);
            // Correlation metric: a soft value is added when its sign matches the hypothesised bit
            // (positive meaning 1) and subtracted otherwise, so higher is better.
            double branch = (u ? sys : -sys) + (p ? par : -par);
            double candidate = metric[s] + branch;
            // The comparison is strict, so on a tie the first candidate found (lower s, then u =
            // 0) keeps the survivor.
            if (candidate > next[to]) {
                next[to] = candidate;
                survivor[to] = (uint8_t)s;
            }
        }
    }
}

int viterbi(const conv_code &code, const int8_t *sys, const int8_t *par, size_t n, uint8_t *bits)
{
    if (!sys || !par || !bits || n == 0)
        return MOVRA_MODEM_EARG;
    size_t steps = n + code.tail;
    // One byte per state per step stores the predecessor state used in traceback.
    uint8_t *survivors = (uint8_t *)std::calloc(steps, code.states);
    if (!survivors)
        return MOVRA_MODEM_ENOROOM;
    double metric_a[MAX_STATES], metric_b[MAX_STATES];
    double *metric = metric_a, *next = metric_b;
    for (unsigned s = 0; s < code.states; ++s)
        metric[s] = METRIC_NONE;
    metric[0] = 0.0;
    for (size_t i = 0; i < steps; ++i) {
        bool in_tail = i >= n;
        // Tail steps have no systematic soft value, so only parity counts there. sys needs n
        // entries and par needs n + tail.
        int sys_term = in_tail ? 0 : sys[i];
        viterbi_step(code, metric, next, survivors + i * code.states, sys_term, par[i], in_tail);
        double *t = metric;
        metric = next;
        next = t;
    }
    /* The tail drives the encoder back to state 0; walk the survivors from there. */
    unsigned state = 0;
    // At each step the state's low bit is the input decided there, and the survivor gives the
    // state before it.
    for (size_t i = steps; i-- > 0;) {
        if (i < n)
            bits[i] = (uint8_t)(state & 1u);
        state = survivors[i * code.states + state];
    }
    std::free(survivors);
    return MOVRA_MODEM_OK;
}

} // namespace

unsigned parity_k7(unsigned v)
{
    // Parity of a register value under the 7-bit code's taps.
    return parity_of(v & TAPS_K7);
}

unsigned parity_k9(unsigned v)
{
    return parity_of(v & TAPS_K9);
}

int conv_k7_encode(const uint8_t *bits, size_t n, uint8_t *parity)
{
    return conv_encode(CODE_K7, bits, n, parity);
}

int conv_k9_encode(const uint8_t *bits, size_t n, uint8_t *parity)
{
    return conv_encode(CODE_K9, bits, n, parity);
}

int viterbi_k7(const int8_t *sys, const int8_t *par, size_t n, uint8_t *bits)
{
    // sys needs n soft values, par needs n + CONV_K7_TAIL, and bits receives n decided bits.
    return viterbi(CODE_K7, sys, par, n, bits);
}

int viterbi_k9(const int8_t *sys, const int8_t *par, size_t n, uint8_t *bits)
{
    return viterbi(CODE_K9, sys, par, n, bits);
}

} // namespace movra_modem_internal
