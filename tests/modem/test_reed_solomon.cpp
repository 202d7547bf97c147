// Reed-Solomon codec: generator, the documented parities, single-error correction and argument checks.
#include "fec/reed_solomon.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>

using namespace movra_modem_internal;

// (x+2)(x+4) expands to x^2 + 6x + 8 without any reduction in GF(16), GF(32) or GF(64), which is
// why all three fields give the same coefficients.
TEST(ReedSolomon, GeneratorOfTwoParitySymbols)
{
    for (unsigned m = 4; m <= 6; ++m) {
        uint8_t g[3];
        rs_generator(gf_tables(m), 2, g);
        EXPECT_EQ(g[0], 1);
        EXPECT_EQ(g[1], 6);
        EXPECT_EQ(g[2], 8);
    }
}

TEST(ReedSolomon, GeneratorHasItsRoots)
{
    const gf_field *f = gf_tables(6);
    uint8_t g[11];
    rs_generator(f, 10, g);
    // This is Horner evaluation with g[0] as the leading coefficient: multiply by the root, then
    // add the next coefficient. A zero result for j = 1..10 shows that exp[1]..exp[10] are roots.
    for (unsigned j = 1; j <= 10; ++j) {
        unsigned root = f->exp[j], value = 0;
        for (unsigned i = 0; i <= 10; ++i)
            value = gf_mul(f, value, root) ^ g[i];
        EXPECT_EQ(value, 0u) << j;
    }
}

TEST(ReedSolomon, Rs42Parities)
{
    // Each case lists data and the expected parity for m = 4 or 6. Zero data gives zero parity
    // because the code is linear. The first case is the codeword {1, 2, 3, 6} used by later tests.
    struct Case { unsigned m; uint8_t d0, d1, p0, p1; };
    const Case cases[] = {
        {4, 1, 2, 3, 6}, {4, 0, 1, 6, 8}, {4, 1, 0, 15, 5}, {6, 1, 2, 16, 32}, {4, 0, 0, 0, 0},
    };
    for (const Case &c : cases) {
        uint8_t data[2] = {c.d0, c.d1}, parity[2] = {0xAA, 0xAA};
        ASSERT_EQ(rs42_encode(c.m, data, parity), 0);
        EXPECT_EQ(parity[0], c.p0) << c.m << " " << int(c.d0) << "," << int(c.d1);
        EXPECT_EQ(parity[1], c.p1);
    }
}

TEST(ReedSolomon, CleanCodewordDecodesUnchanged)
{
    uint8_t cw[4] = {1, 2, 3, 6};
    // A return of 0 means the codeword was already valid and no symbol was changed.
    EXPECT_EQ(rs42_decode(4, cw), 0);
    EXPECT_EQ(cw[0], 1);
    EXPECT_EQ(cw[3], 6);
}

// Every position, every non-zero error value, for a sample of codewords in each field.
TEST(ReedSolomon, Rs42CorrectsEverySingleSymbolError)
{
    // The fixed seed keeps the sampled codewords the same on every run. Each field checks 6 words
    // x 4 positions x (q - 1) error values, and a return of 1 means exactly one symbol was
    // corrected back to the original.
    std::mt19937 rng(7);
    for (unsigned m = 4; m <= 6; ++m) {
        unsigned q = 1u << m;
        for (int word = 0; word < 6; ++word) {
            uint8_t cw[4];
            cw[0] = (uint8_t)(rng() % q);
            cw[1] = (uint8_t)(rng() % q);
            ASSERT_EQ(rs42_encode(m, cw, cw + 2), 0);
            for (unsigned pos = 0; pos < 4; ++pos) {
                for (unsigned e = 1; e < q; ++e) {
                    uint8_t damaged[4];
                    std::memcpy(damaged, cw, 4);
                    damaged[pos] ^= (uint8_t)e;
                    ASSERT_EQ(rs42_decode(m, damaged), 1) << m << " " << pos << " " << e;
                    ASSERT_EQ(std::memcmp(damaged, cw, 4), 0);
                }
            }
        }
    }
}

// With n = 40 and k = 30 there are 10 parity symbols, enough for 5 errors. The errors include the
// first and last positions, and the return value is the number of symbols corrected.
TEST(ReedSolomon, LongerCodeCorrectsUpToHalfItsParity)
{
    const unsigned m = 6, n = 40, k = 30;
    std::mt19937 rng(11);
    uint8_t cw[n];
    for (unsigned i = 0; i < k; ++i)
        cw[i] = (uint8_t)(rng() % 64);
    ASSERT_EQ(rs_encode(m, n, k, cw, cw + k), 0);
    uint8_t damaged[n];
    std::memcpy(damaged, cw, n);
    const unsigned where[5] = {0, 7, 19, 33, 39};
    for (unsigned p : where)
        damaged[p] ^= (uint8_t)(1 + rng() % 63);
    EXPECT_EQ(rs_decode(m, n, k, damaged), 5);
    EXPECT_EQ(std::memcmp(damaged, cw, n), 0);
}

// Two errors exceed what 2 parity symbols can correct. Across the 225 error pairs the decoder
// either refuses with -4 or moves to a different valid codeword (zero syndromes). It is never back
// at the original, and refusals must outnumber miscorrections.
TEST(ReedSolomon, TwoErrorsInRs42NeverPassSilentlyAsTheOriginal)
{
    uint8_t cw[4] = {1, 2, 3, 6};
    int refused = 0, miscorrected = 0;
    for (unsigned e0 = 1; e0 < 16; ++e0)
        for (unsigned e1 = 1; e1 < 16; ++e1) {
            uint8_t d[4] = {(uint8_t)(cw[0] ^ e0), (uint8_t)(cw[1] ^ e1), cw[2], cw[3]};
            int rc = rs42_decode(4, d);
            if (rc == -4) {
                ++refused;
            } else {
                ASSERT_EQ(rc, 1);
                EXPECT_TRUE(rs_syndromes_zero(gf_tables(4), d, 4, 2));
                EXPECT_NE(std::memcmp(d, cw, 4), 0);
                ++miscorrected;
            }
        }
    EXPECT_GT(refused, miscorrected);
}

TEST(ReedSolomon, ArgumentFaults)
{
    // Both arrays hold 64 bytes, so every size tried below stays inside them.
    uint8_t data[64] = {1, 2}, parity[64];
    uint8_t bad_symbol[4] = {16, 2, 3, 6};
    // 16 does not fit in GF(16), whose symbols are 0..15, so both encode and decode reject it.
    EXPECT_EQ(rs_decode(4, 4, 2, bad_symbol), -1);
    EXPECT_EQ(rs_encode(4, 4, 2, bad_symbol, parity), -1);
    EXPECT_EQ(rs_encode(4, 5, 2, data, parity), -1);  // odd parity count
    // n may be at most q - 1 (16 > 15 here, 64 > 63 next). k = 0, k = n, n = 1, m = 3 and m = 7
    // are all rejected, while (15, 13) at m = 4 is accepted.
    EXPECT_EQ(rs_encode(4, 16, 14, data, parity), -1); // n above q - 1
    EXPECT_EQ(rs_encode(6, 64, 62, data, parity), -1);
    EXPECT_EQ(rs_encode(4, 1, 0, data, parity), -1);
    EXPECT_EQ(rs_encode(4, 4, 0, data, parity), -1);
    EXPECT_EQ(rs_encode(4, 4, 4, data, parity), -1);
    EXPECT_EQ(rs_encode(7, 4, 2, data, parity), -1);
    EXPECT_EQ(rs_encode(4, 4, 2, nullptr, parity), -1);
    EXPECT_EQ(rs_decode(4, 4, 2, nullptr), -1);
    EXPECT_EQ(rs_decode(3, 4, 2, data), -1);
    EXPECT_EQ(rs_encode(4, 15, 13, data, parity), 0);
}

// Identical rows make the 2x2 system singular, so gf_solve returns -1 rather than a solution.
TEST(ReedSolomon, SingularSystemIsRefused)
{
    const gf_field *f = gf_tables(4);
    uint8_t matrix[RS_MAX_SYMBOLS][RS_MAX_SYMBOLS] = {};
    matrix[0][0] = 3;
    matrix[0][1] = 5;
    matrix[1][0] = 3;
    matrix[1][1] = 5;
    uint8_t rhs[2] = {1, 2}, out[2];
    EXPECT_EQ(gf_solve(f, 2, matrix, rhs, out), -1);
}

TEST(ReedSolomon, ReservedEntryPointsAreUnsupported)
{
    // out is preset to 9 so the check on out[0] shows the reserved calls return -8 without writing
    // it.
    uint8_t in[4] = {0}, out[4] = {9, 9, 9, 9};
    EXPECT_EQ(fec_unsupported_1(4, in, out), -8);
    EXPECT_EQ(fec_unsupported_2(4, in, out), -8);
    EXPECT_EQ(fec_unsupported_3(4, in, out), -8);
    EXPECT_EQ(out[0], 9);
}
