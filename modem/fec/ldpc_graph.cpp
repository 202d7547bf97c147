/* LDPC graph construction from the fixed seed, its pair set, and the guarded one-graph cache. */
#include "fec/ldpc.h"

#include <cstdlib>
#include <cstring>

namespace movra_modem_internal {

namespace {

/* "MOVRLDPC" read as a big-endian 64-bit number. */
static const uint64_t GRAPH_SEED = 0x4D4F56524C445043ull;
// Multiplier of Fibonacci hashing; the low bits of the product, masked to the table size, pick the
// slot.
static const uint64_t FIB_MULTIPLIER = 0x9E3779B97F4A7C15ull;
// The table has at least 1024 slots and at least 16 per information bit, rounded up to a power of
// two; each bit adds at most three pairs.
static const size_t PAIR_SET_MIN = 1024;
static const size_t PAIR_SET_SLOTS_PER_BIT = 16;
// choose_checks makes at most 1000 random draws per bit. Only during its first 499 does it refuse
// checks already holding more than 3 information bits.
static const unsigned MAX_DRAWS = 1000;
static const unsigned DEGREE_TEST_DRAWS = 500;
static const uint32_t CROWDED_CHECK = 3;

uint64_t pair_key(uint32_t a, uint32_t b)
{
    // Order-independent: (5, 2) and (2, 5) give the same key.
    uint32_t lo = a < b ? a : b, hi = a < b ? b : a;
    return ((uint64_t)lo << 32) | hi;
}

bool pair_set_init(ldpc_pair_set *set, size_t info_bits)
{
    // Example: 96 bits need 1536 slots, giving 2048.
    size_t size = PAIR_SET_MIN;
    while (size < PAIR_SET_SLOTS_PER_BIT * info_bits)
        size *= 2;
    set->keys = (uint64_t *)std::calloc(size, sizeof(uint64_t));
    set->used = (uint8_t *)std::calloc(size, 1);
    set->size = size;
    // Fails if either calloc failed; pair_set_free releases the partial set.
    return set->keys && set->used;
}

void pair_set_free(ldpc_pair_set *set)
{
    std::free(set->keys);
    std::free(set->used);
    std::memset(set, 0, sizeof(*set));
}

bool already_chosen(const uint32_t *chosen, unsigned count, uint32_t c)
{
    for (unsigned i = 0; i < count; ++i) {
        if (chosen[i] == c)
            return true;
    }
    return false;
}

// A candidate is refused if it was paired with a chosen check for an earlier bit. While the draws
// succeed, no two information bits share two checks.
bool pairs_with_chosen(const ldpc_pair_set *set, const uint32_t *chosen, unsigned count,
                       uint32_t c)
{
    for (unsigned i = 0; i < count; ++i) {
        if (pair_set_contains(set, pair_key(c, chosen[i])))
            return true;
    }
    return false;
}

/* Picks the three checks of one information bit and commits them. */
void choose_checks(uint64_t *rng, uint32_t m, uint32_t *info_count, ldpc_pair_set *pairs,
                   uint32_t *chosen)
{
    // Random draws pick three distinct checks. The lowest-numbered unused checks then fill any
    // gap, and 0 fills the rest only when m is below 3. The choice is committed to the degree
    // counts and the pair set.
    unsigned count = 0, tries = 0;
    while (count < LDPC_CHECKS_PER_BIT && tries < MAX_DRAWS) {
        uint32_t c = xorshift64_next(rng) % m;
        ++tries;
        if (already_chosen(chosen, count, c))
            continue;
        // tries is already counted, so draws 1 to 499 apply the degree test and later draws accept
        // crowded checks.
        if (info_count[c] > CROWDED_CHECK && tries < DEGREE_TEST_DRAWS)
            continue;
        if (pairs_with_chosen(pairs, chosen, count, c))
            continue;
        chosen[count++] = c;
    }
    for (uint32_t c = 0; count < LDPC_CHECKS_PER_BIT && c < m; ++c) {
        if (!already_chosen(chosen, count, c))
            chosen[count++] = c;
    }
    while (count < LDPC_CHECKS_PER_BIT)
        chosen[count++] = 0;
    for (unsigned i = 0; i < LDPC_CHECKS_PER_BIT; ++i)
        info_count[chosen[i]] += 1;
    pair_set_insert(pairs, pair_key(chosen[0], chosen[1]));
    pair_set_insert(pairs, pair_key(chosen[0], chosen[2]));
    pair_set_insert(pairs, pair_key(chosen[1], chosen[2]));
}

/* Edges grouped by check: information bits in increasing order, then parity c, then c + 1. */
void fill_check_edges(ldpc_graph *g, const uint32_t *info_count, uint32_t *cursor)
{
    uint32_t n = g->n, m = g->m;
    g->check_start[0] = 0;
    for (uint32_t c = 0; c < m; ++c) {
        // A check holds its information bits, parity c, and parity c + 1 (except the last check).
        // The degrees sum to 3n + m + (m − 1), the edge count set in ldpc_matrix_build.
        uint32_t degree = info_count[c] + 1 + (c + 1 < m ? 1 : 0);
        g->check_start[c + 1] = g->check_start[c] + degree;
        cursor[c] = g->check_start[c];
    }
    // Looping over i in order leaves each check's information bits increasing.
    for (uint32_t i = 0; i < n; ++i) {
        for (unsigned k = 0; k < LDPC_CHECKS_PER_BIT; ++k) {
            uint32_t c = g->info_checks[LDPC_CHECKS_PER_BIT * i + k];
            g->edge_var[cursor[c]++] = i;
        }
    }
    // Parity 0 goes only to check 0, and parity c to checks c − 1 and c, so each check lists
    // parity c before c + 1.
    g->edge_var[cursor[0]++] = n;
    for (uint32_t c = 1; c < m; ++c) {
        g->edge_var[cursor[c - 1]++] = n + c;
        g->edge_var[cursor[c]++] = n + c;
    }
}

void fill_variable_edges(ldpc_graph *g, uint32_t *cursor)
{
    uint32_t vars = g->n + g->m;
    std::memset(g->var_start, 0, (vars + 1) * sizeof(uint32_t));
    // Counting sort: count the edges per variable, turn the counts into start offsets, then place
    // edges in increasing order, so each variable's list is increasing.
    for (uint32_t e = 0; e < g->edges; ++e)
        g->var_start[g->edge_var[e] + 1] += 1;
    for (uint32_t v = 0; v < vars; ++v) {
        g->var_start[v + 1] += g->var_start[v];
        cursor[v] = g->var_start[v];
    }
    for (uint32_t e = 0; e < g->edges; ++e)
        g->var_edges[cursor[g->edge_var[e]]++] = e;
}

// One graph and its mutex. A graph with edges 0 counts as empty, which is how the zero-initialised
// static starts.
struct graph_cache {
    std::mutex lock;
    ldpc_graph graph;
};

graph_cache &cache()
{
    // A function-local static is initialised once on first use, thread-safe since C++11.
    static graph_cache instance;
    return instance;
}

} // namespace

uint32_t xorshift64_next(uint64_t *state)
{
    uint64_t x = *state;
    x ^= x << 13;
    x ^= x >> 7;
    x ^= x << 17;
    *state = x;
    // Returns the upper 32 bits. The shift-xor steps map a non-zero state to a non-zero state, and
    // each build restarts from the fixed seed.
    return (uint32_t)(x >> 32);
}

size_t fib_hash(uint64_t key, size_t size)
{
    // size must be a power of two for the mask.
    return (size_t)((key * FIB_MULTIPLIER) & (uint64_t)(size - 1));
}

int pair_set_contains(const ldpc_pair_set *set, uint64_t key)
{
    size_t slot = fib_hash(key, set->size);
    // Linear probing. Nothing is ever removed, so an empty slot ends the search, and size probes
    // bound a full table.
    for (size_t probes = 0; probes < set->size && set->used[slot]; ++probes) {
        if (set->keys[slot] == key)
            return 1;
        slot = (slot + 1) & (set->size - 1);
    }
    return 0;
}

void pair_set_insert(ldpc_pair_set *set, uint64_t key)
{
    size_t slot = fib_hash(key, set->size);
    for (size_t probes = 0; probes < set->size; ++probes) {
        if (!set->used[slot]) {
            set->used[slot] = 1;
            set->keys[slot] = key;
            return;
        }
        // A key already present is not stored twice.
        if (set->keys[slot] == key)
            return;
        slot = (slot + 1) & (set->size - 1);
    }
}

void ldpc_matrix_free(ldpc_graph *graph)
{
    if (!graph)
        return;
    std::free(graph->info_checks);
    std::free(graph->check_start);
    std::free(graph->edge_var);
    std::free(graph->var_start);
    std::free(graph->var_edges);
    // Zeroing leaves edges 0, which the cache reads as empty, and a repeat call frees only null
    // pointers.
    std::memset(graph, 0, sizeof(*graph));
}

int ldpc_matrix_build(ldpc_graph *graph, uint32_t n, uint32_t m)
{
    // m may reach 3 × LDPC_MAX_INFO_BITS, the rate-1/4 parity count.
    if (!graph || n == 0 || m == 0 || n > LDPC_MAX_INFO_BITS || m > 3 * LDPC_MAX_INFO_BITS)
        return MOVRA_MODEM_EARG;
    // Zeroing first means a failed build frees only what was actually allocated.
    std::memset(graph, 0, sizeof(*graph));
    graph->n = n;
    graph->m = m;
    graph->edges = 3 * n + 2 * m - 1;
    uint32_t vars = n + m;
    graph->info_checks = (uint32_t *)std::malloc((size_t)LDPC_CHECKS_PER_BIT * n * sizeof(uint32_t));
    graph->check_start = (uint32_t *)std::malloc(((size_t)m + 1) * sizeof(uint32_t));
    graph->edge_var = (uint32_t *)std::malloc((size_t)graph->edges * sizeof(uint32_t));
    graph->var_start = (uint32_t *)std::malloc(((size_t)vars + 1) * sizeof(uint32_t));
    graph->var_edges = (uint32_t *)std::malloc((size_t)graph->edges * sizeof(uint32_t));
    uint32_t *info_count = (uint32_t *)std::calloc(m, sizeof(uint32_t));
    uint32_t *cursor = (uint32_t *)std::malloc((size_t)vars * sizeof(uint32_t));
    ldpc_pair_set pairs = {nullptr, nullptr, 0};
    bool ok = graph->info_checks && graph->check_start && graph->edge_var && graph->var_start &&
              graph->var_edges && info_count && cursor && pair_set_init(&pairs, n);
    if (ok) {
        // The generator restarts from GRAPH_SEED on every build, so the same (n, m) always yields
        // the same graph for encoder and decoder.
        uint64_t rng = GRAPH_SEED;
        for (uint32_t i = 0; i < n; ++i)
            choose_checks(&rng, m, info_count, &pairs,
                          graph->info_checks + (size_t)LDPC_CHECKS_PER_BIT * i);
        fill_check_edges(graph, info_count, cursor);
        fill_variable_edges(graph, cursor);
    }
    pair_set_free(&pairs);
    std::free(info_count);
    std::free(cursor);
    if (!ok) {
        ldpc_matrix_free(graph);
        return MOVRA_MODEM_ENOROOM;
    }
    return MOVRA_MODEM_OK;
}

std::mutex &ldpc_cache_mutex()
{
    return cache().lock;
}

const ldpc_graph *ldpc_matrix_get(uint32_t n, uint32_t m)
{
    if (n == 0 || m == 0)
        return nullptr;
    // The cache holds one graph. A hit needs the same n and m on a non-empty graph. Any other size
    // frees it and builds anew, which invalidates pointers returned earlier.
    ldpc_graph *g = &cache().graph;
    if (g->edges != 0 && g->n == n && g->m == m)
        return g;
    ldpc_matrix_free(g);
    // A failed build leaves the cache zeroed and returns null.
    if (ldpc_matrix_build(g, n, m) != 0)
        return nullptr;
    return g;
}

} // namespace movra_modem_internal
