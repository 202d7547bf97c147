// LDPC graph construction, encoding, decoding, the graph cache and its use from two threads.
#include "fec/ldpc.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <thread>
#include <vector>

using namespace movra_modem_internal;

namespace {

// A fixed seed makes each call with the same n and seed return the same bits.
std::vector<uint8_t> random_bits(size_t n, unsigned seed)
{
    std::mt19937 rng(seed);
    std::vector<uint8_t> bits(n);
    for (auto &b : bits)
        b = rng() & 1;
    return bits;
}

// A 1 maps to +32 and a 0 to -32, information bits first, then parity. Decoding these clean values
// must give back info.
std::vector<int8_t> to_soft(const std::vector<uint8_t> &info, const std::vector<uint8_t> &parity)
{
    std::vector<int8_t> soft;
    for (uint8_t b : info)
        soft.push_back(b ? 32 : -32);
    for (uint8_t b : parity)
        soft.push_back(b ? 32 : -32);
    return soft;
}

bool same_graph(const ldpc_graph &a, const ldpc_graph &b)
{
    if (a.n != b.n || a.m != b.m || a.edges != b.edges)
        return false;
    size_t vars = (size_t)a.n + a.m;
    // The arrays are compared byte for byte at their full sizes. That is three check indices per
    // information bit, m + 1 check offsets, one entry per edge, and n + m + 1 variable offsets.
    return std::memcmp(a.info_checks, b.info_checks, 3 * a.n * sizeof(uint32_t)) == 0 &&
           std::memcmp(a.check_start, b.check_start, (a.m + 1) * sizeof(uint32_t)) == 0 &&
           std::memcmp(a.edge_var, b.edge_var, a.edges * sizeof(uint32_t)) == 0 &&
           std::memcmp(a.var_start, b.var_start, (vars + 1) * sizeof(uint32_t)) == 0 &&
           std::memcmp(a.var_edges, b.var_edges, a.edges * sizeof(uint32_t)) == 0;
}

/* Every check equation of the graph holds for the codeword (information bits, parity). */
bool satisfies_all_checks(const ldpc_graph &g, const std::vector<uint8_t> &info,
                          const std::vector<uint8_t> &parity)
{
    for (uint32_t c = 0; c < g.m; ++c) {
        // Check c contains parity bits c and c + 1, except the last check, which has only its own
        // parity. Every information bit listed under c is also XORed in, and the sum must be 0.
        uint8_t x = parity[c] ^ (c + 1 < g.m ? parity[c + 1] : 0);
        for (uint32_t k = 0; k < g.n; ++k)
            for (unsigned j = 0; j < 3; ++j)
                if (g.info_checks[3 * k + j] == c)
                    x ^= info[k];
        if (x)
            return false;
    }
    return true;
}

} // namespace

TEST(Ldpc, SeedGivesTheKnownDraws)
{
    // The eight ASCII bytes of the seed string are shifted in first byte highest. This gives the
    // state shown, and the next three draws are pinned exactly.
    uint64_t state = 0;
    for (char ch : std::string("MOVRLDPC"))
        state = (state << 8) | (uint8_t)ch;
    EXPECT_EQ(state, 0x4D4F56524C445043ull);
    EXPECT_EQ(xorshift64_next(&state), 2365649508u);
    EXPECT_EQ(xorshift64_next(&state), 1335578663u);
    EXPECT_EQ(xorshift64_next(&state), 712697182u);

    // The first information bit takes the first three draws modulo M.
    ldpc_graph g{};
    ASSERT_EQ(ldpc_matrix_build(&g, 24, 24), 0);
    // With M = 24, the draws give 2365649508 mod 24 = 12, 1335578663 mod 24 = 23 and 712697182 mod
    // 24 = 22.
    EXPECT_EQ(g.info_checks[0], 12u);
    EXPECT_EQ(g.info_checks[1], 23u);
    EXPECT_EQ(g.info_checks[2], 22u);
    ldpc_matrix_free(&g);
    // The expected checks for M = 576 are pinned here as given.
    ASSERT_EQ(ldpc_matrix_build(&g, 576, 576), 0);
    EXPECT_EQ(g.info_checks[0], 228u);
    EXPECT_EQ(g.info_checks[1], 551u);
    EXPECT_EQ(g.info_checks[2], 286u);
    ldpc_matrix_free(&g);
}

TEST(Ldpc, GraphShape)
{
    ldpc_graph g{};
    ASSERT_EQ(ldpc_matrix_build(&g, 576, 1152), 0);
    // Each information bit has three edges. Each parity bit has two, except the last, which has
    // one. For n = 576 and m = 1152 that is 1728 + 2304 - 1 = 4031 edges.
    EXPECT_EQ(g.edges, 3u * 576 + 2 * 1152 - 1);
    // check_start and var_start are offset arrays, and their final entries equal the edge count.
    EXPECT_EQ(g.check_start[g.m], g.edges);
    EXPECT_EQ(g.var_start[g.n + g.m], g.edges);
    for (uint32_t i = 0; i < g.n; ++i) {
        const uint32_t *c = g.info_checks + 3 * i;
        // The three checks of an information bit must be distinct. A repeated check would let that
        // bit cancel itself.
        EXPECT_TRUE(c[0] != c[1] && c[0] != c[2] && c[1] != c[2]) << i;
    }
    // Each check: information bits in increasing order, then parity c and c + 1.
    for (uint32_t c = 0; c < g.m; ++c) {
        uint32_t first = g.check_start[c], last = g.check_start[c + 1];
        // The last check has a single parity edge, so the sorted information part ends one entry
        // later there.
        uint32_t parities = c + 1 < g.m ? 2 : 1;
        ASSERT_GE(last - first, parities);
        for (uint32_t e = first + 1; e < last - parities; ++e)
            EXPECT_LT(g.edge_var[e - 1], g.edge_var[e]);
        EXPECT_EQ(g.edge_var[last - parities], g.n + c);
        if (parities == 2) {
            EXPECT_EQ(g.edge_var[last - 1], g.n + c + 1);
        }
    }
    // var_edges lists, for each variable, the edges that refer back to it, in increasing edge
    // order. It is the check-major edge list read by variable.
    for (uint32_t v = 0; v < g.n + g.m; ++v)
        for (uint32_t k = g.var_start[v]; k < g.var_start[v + 1]; ++k) {
            EXPECT_EQ(g.edge_var[g.var_edges[k]], v);
            if (k > g.var_start[v]) {
                EXPECT_LT(g.var_edges[k - 1], g.var_edges[k]);
            }
        }
    // Freeing sets the edge count to 0 and the array pointers to null.
    ldpc_matrix_free(&g);
    EXPECT_EQ(g.edges, 0u);
    EXPECT_EQ(g.info_checks, nullptr);
}

// Rates 1/2, 1/3, 1/4 at the smallest, a middle and the largest framing length.
TEST(Ldpc, EncodeSatisfiesChecksRebuildsIdenticallyAndDecodesCleanInput)
{
    const size_t lengths[] = {24, 576, 8464};
    for (size_t n : lengths) {
        for (unsigned r = 2; r <= 4; ++r) {
            SCOPED_TRACE(testing::Message() << "N=" << n << " r=" << r);
            size_t m = (r - 1) * n;
            // r is the inverse rate, so m = (r - 1) * n parity bits. Parity starts filled with 9,
            // so any entry ldpc_encode leaves unwritten makes a check fail.
            std::vector<uint8_t> info = random_bits(n, (unsigned)(n + r)), parity(m, 9);
            ASSERT_EQ(ldpc_encode(info.data(), n, r, parity.data()), 0);

            ldpc_graph first{}, second{};
            ASSERT_EQ(ldpc_matrix_build(&first, (uint32_t)n, (uint32_t)m), 0);
            ASSERT_EQ(ldpc_matrix_build(&second, (uint32_t)n, (uint32_t)m), 0);
            EXPECT_TRUE(same_graph(first, second));
            // The brute-force check costs n * 3 * m steps. For n = 8464 and r = 4 that is about
            // 6.4e8, so the largest size walks the edge lists instead.
            if (n <= 576) {
                EXPECT_TRUE(satisfies_all_checks(first, info, parity));
            } else {
                // Checked through the edge lists, which is linear in the graph size.
                std::vector<uint8_t> word(info);
                word.insert(word.end(), parity.begin(), parity.end());
                for (uint32_t c = 0; c < first.m; ++c) {
                    uint8_t x = 0;
                    for (uint32_t e = first.check_start[c]; e < first.check_start[c + 1]; ++e)
                        x ^= word[first.edge_var[e]];
                    ASSERT_EQ(x, 0) << c;
                }
            }
            ldpc_matrix_free(&first);
            ldpc_matrix_free(&second);

            std::vector<int8_t> soft = to_soft(info, parity);
            // out starts filled with 7, so a bit the decoder leaves unwritten shows up as a
            // mismatch.
            std::vector<uint8_t> out(n, 7);
            ASSERT_EQ(ldpc_decode(soft.data(), n, r, out.data()), 0);
            EXPECT_EQ(out, info);
        }
    }
}

TEST(Ldpc, CorrectsSomeWrongSoftBits)
{
    const size_t n = 576;
    std::vector<uint8_t> info = random_bits(n, 5), parity(n);
    ASSERT_EQ(movra_modem_ldpc_encode_half(info.data(), n, parity.data()), 0);
    std::vector<int8_t> soft = to_soft(info, parity);
    std::mt19937 rng(9);
    // The test places 20 weaker values of the wrong sign among the 1152 soft values of a rate-1/2
    // code. The same position may be drawn twice.
    for (int i = 0; i < 20; ++i) {
        size_t at = rng() % soft.size();
        soft[at] = (int8_t)(soft[at] > 0 ? -8 : 8);
    }
    std::vector<uint8_t> out(n);
    ASSERT_EQ(movra_modem_ldpc_decode_half(soft.data(), n, out.data()), 0);
    EXPECT_EQ(out, info);
}

TEST(Ldpc, AllZeroSoftInputIsTheZeroCodeword)
{
    // All-zero soft values carry no evidence either way. The decoder must still succeed and return
    // the all-zero word, which satisfies every check.
    std::vector<int8_t> soft(2 * 100, 0);
    std::vector<uint8_t> out(100, 1);
    ASSERT_EQ(ldpc_decode(soft.data(), 100, 2, out.data()), 0);
    for (uint8_t b : out)
        EXPECT_EQ(b, 0);
}

TEST(Ldpc, HopelessInputFails)
{
    const size_t n = 240;
    std::mt19937 rng(1);
    std::vector<int8_t> soft(3 * n);
    // Random ±30 values follow no codeword, so the decoder is expected to give up with -4.
    for (auto &s : soft)
        s = (int8_t)((rng() & 1) ? 30 : -30);
    std::vector<uint8_t> out(n, 5);
    EXPECT_EQ(ldpc_decode(soft.data(), n, 3, out.data()), -4);
    EXPECT_EQ(out[0], 5); // untouched on failure
}

TEST(Ldpc, CacheFollowsTheSizes)
{
    // The cache mutex is held for the whole test, so no other user of the cache can change it
    // while these pointers are read.
    std::lock_guard<std::mutex> hold(ldpc_cache_mutex());
    const ldpc_graph *a = ldpc_matrix_get(96, 96);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->m, 96u);
    uint32_t first_check = a->info_checks[0];
    const ldpc_graph *b = ldpc_matrix_get(96, 192);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->n, 96u);
    EXPECT_EQ(b->m, 192u);
    // The check goes through the value copied from a, not through a itself. So it holds whether or
    // not the cache kept the first graph after the 96 x 192 request.
    const ldpc_graph *c = ldpc_matrix_get(96, 96);
    EXPECT_EQ(c->info_checks[0], first_check);
    // A zero information length or a zero check count gives null instead of a graph.
    EXPECT_EQ(ldpc_matrix_get(0, 96), nullptr);
    EXPECT_EQ(ldpc_matrix_get(96, 0), nullptr);
}

TEST(Ldpc, ArgumentFaults)
{
    uint8_t bits[8] = {0}, parity[32];
    int8_t soft[32] = {0};
    // Refused with -1: an information length of zero or above LDPC_MAX_INFO_BITS, an inverse rate
    // outside 2 to 4, and a null input or output pointer.
    EXPECT_EQ(ldpc_encode(bits, 0, 2, parity), -1);
    EXPECT_EQ(ldpc_encode(bits, 8, 1, parity), -1);
    EXPECT_EQ(ldpc_encode(bits, 8, 5, parity), -1);
    EXPECT_EQ(ldpc_encode(nullptr, 8, 2, parity), -1);
    EXPECT_EQ(ldpc_encode(bits, LDPC_MAX_INFO_BITS + 1, 2, parity), -1);
    EXPECT_EQ(ldpc_decode(soft, 0, 2, bits), -1);
    EXPECT_EQ(ldpc_decode(soft, 8, 1, bits), -1);
    EXPECT_EQ(ldpc_decode(soft, 8, 2, nullptr), -1);
}

TEST(Ldpc, TinyCodesStillWork)
{
    for (size_t n = 1; n <= 3; ++n)
        for (unsigned r = 2; r <= 4; ++r) {
            // All-ones information at lengths 1 to 3 must encode and decode back exactly at every
            // rate.
            std::vector<uint8_t> info(n, 1), parity((r - 1) * n);
            ASSERT_EQ(ldpc_encode(info.data(), n, r, parity.data()), 0);
            std::vector<int8_t> soft = to_soft(info, parity);
            std::vector<uint8_t> out(n);
            ASSERT_EQ(ldpc_decode(soft.data(), n, r, out.data()), 0) << n << " " << r;
            EXPECT_EQ(out, info);
        }
}

// Two threads code frames of different sizes at once; each keeps replacing the other's graph.
TEST(Ldpc, TwoThreadsWithDifferentSizes)
{
    // Each worker runs six encode and decode rounds. A nonzero return or a wrong result counts as
    // a failure.
    auto worker = [](size_t n, unsigned r, int *failures) {
        std::vector<uint8_t> info = random_bits(n, (unsigned)n), parity((r - 1) * n);
        for (int round = 0; round < 6; ++round) {
            if (ldpc_encode(info.data(), n, r, parity.data()) != 0) {
                ++*failures;
                continue;
            }
            std::vector<int8_t> soft = to_soft(info, parity);
            std::vector<uint8_t> out(n);
            if (ldpc_decode(soft.data(), n, r, out.data()) != 0 || out != info)
                ++*failures;
        }
    };
    int failures_a = 0, failures_b = 0;
    // The two threads use different n and r, so each needs a different graph at the same time.
    std::thread a(worker, 576, 2, &failures_a), b(worker, 1680, 3, &failures_b);
    a.join();
    b.join();
    EXPECT_EQ(failures_a, 0);
    EXPECT_EQ(failures_b, 0);
}
