/* Repeat-accumulate LDPC codes of rate 1/2, 1/3 and 1/4: every information bit enters three
 * checks and the parity bits form an accumulator chain. The graph is rebuilt deterministically
 * from a fixed seed for each (N, M) and the last one built is kept in a guarded cache. */
#ifndef MOVRA_MODEM_LDPC_H
#define MOVRA_MODEM_LDPC_H

#include "movra_modem.h"

#include <cstddef>
#include <cstdint>
#include <mutex>

namespace movra_modem_internal {

/* The largest information length the framing produces (a 1056-byte frame with its CRC). */
static const size_t LDPC_MAX_INFO_BITS = 8464;
static const unsigned LDPC_CHECKS_PER_BIT = 3;
static const unsigned LDPC_MAX_ITERATIONS = 40;

/* Parity-check graph. Variables 0..n-1 are information bits, n + c is parity bit c. */
struct ldpc_graph {
    uint32_t n;
    uint32_t m;
    uint32_t edges;         /* 3n + 2m - 1 */
    uint32_t *info_checks;  /* 3 per information bit, in the order they were chosen */
    uint32_t *check_start;  /* m + 1 offsets into edge_var */
    uint32_t *edge_var;     /* variable of each edge, edges grouped by check */
    uint32_t *var_start;    /* n + m + 1 offsets into var_edges */
    uint32_t *var_edges;    /* edge numbers grouped by variable, increasing */
};

int ldpc_encode(const uint8_t *bits, size_t n, unsigned r, uint8_t *parity);
int ldpc_decode(const int8_t *soft, size_t n, unsigned r, uint8_t *bits);

int ldpc_matrix_build(ldpc_graph *graph, uint32_t n, uint32_t m);
void ldpc_matrix_free(ldpc_graph *graph);

/* The cache is the only mutable shared state of the library. ldpc_matrix_get must be called
 * with ldpc_cache_mutex() held, and the graph it returns is valid only while it stays held. */
std::mutex &ldpc_cache_mutex();
const ldpc_graph *ldpc_matrix_get(uint32_t n, uint32_t m);

uint32_t xorshift64_next(uint64_t *state);

/* Open-addressing set of check pairs used while building a graph. */
struct ldpc_pair_set {
    uint64_t *keys;
    uint8_t *used;
    size_t size; /* a power of two */
};

size_t fib_hash(uint64_t key, size_t size);
int pair_set_contains(const ldpc_pair_set *set, uint64_t key);
void pair_set_insert(ldpc_pair_set *set, uint64_t key);

} // namespace movra_modem_internal

#endif
