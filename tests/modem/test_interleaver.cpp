// Interleaver step choice, permutation and its inverse on symbols and soft-bit groups.
#include "fec/interleaver.h"

#include <gtest/gtest.h>

#include <numeric>
#include <vector>

using namespace movra_modem_internal;

TEST(Interleaver, StepExamples)
{
    struct Case { size_t n, step; };
    // This table pins the exact step for each size. Sizes 0, 1, 3 and 6 give step 1, which leaves
    // the order unchanged.
    const Case cases[] = {{0, 1},   {1, 1},    {3, 1},     {4, 3},      {5, 3},    {6, 1},
                          {7, 4},   {8, 5},    {16, 9},    {17, 11},    {100, 61}, {1000, 647},
                          {8464, 5477}};
    for (const Case &c : cases)
        EXPECT_EQ(interleave_step(c.n), c.step) << c.n;
}

TEST(Interleaver, SendOrder)
{
    uint8_t four[4] = {0, 1, 2, 3};
    // With n = 4 and step 3, output position i takes input (3i) mod 4. That gives 0, 3, 6 mod 4 =
    // 2, 9 mod 4 = 1, which is the order checked below.
    ASSERT_EQ(interleave_symbols(four, 4), 0);
    EXPECT_EQ(four[0], 0);
    EXPECT_EQ(four[1], 3);
    EXPECT_EQ(four[2], 2);
    EXPECT_EQ(four[3], 1);
    // Size 6 has step 1, so interleaving leaves the symbols in place.
    uint8_t six[6] = {0, 1, 2, 3, 4, 5};
    ASSERT_EQ(interleave_symbols(six, 6), 0);
    for (uint8_t i = 0; i < 6; ++i)
        EXPECT_EQ(six[i], i);
}

TEST(Interleaver, DeinterleaveUndoesInterleave)
{
    const size_t sizes[] = {2, 4, 7, 100, 1234, 8464};
    for (size_t n : sizes) {
        std::vector<uint8_t> v(n);
        for (size_t i = 0; i < n; ++i)
            v[i] = (uint8_t)(i * 7 + 3);
        std::vector<uint8_t> w = v;
        ASSERT_EQ(interleave_symbols(w.data(), n), 0);
        // Only from 4 symbols on must the order change. Size 2 may come back unchanged.
        if (n >= 4) {
            EXPECT_NE(w, v) << n;
        }
        ASSERT_EQ(deinterleave_symbols(w.data(), n), 0);
        EXPECT_EQ(w, v) << n;

        // Soft bits travel in whole groups of six, like their symbols.
        std::vector<int8_t> soft(6 * n), back(6 * n);
        // Each group k holds v[i] + k, which marks both the symbol and the bit within it. A group
        // moved whole to the wrong place, or with its bits reordered, would not match soft.
        for (size_t i = 0; i < n; ++i)
            for (size_t k = 0; k < 6; ++k)
                soft[6 * i + k] = (int8_t)(v[i] + k);
        std::vector<uint8_t> sent = v;
        interleave_symbols(sent.data(), n);
        std::vector<int8_t> sent_soft(6 * n);
        for (size_t i = 0; i < n; ++i)
            for (size_t k = 0; k < 6; ++k)
                sent_soft[6 * i + k] = (int8_t)(sent[i] + k);
        // The soft bits are built from the interleaved symbols. deinterleave_soft_bits writes into
        // a separate buffer, which must end up equal to the soft bits built in the original order.
        ASSERT_EQ(deinterleave_soft_bits(sent_soft.data(), n, back.data()), 0);
        EXPECT_EQ(back, soft) << n;
    }
}

TEST(Interleaver, RefusesTooManySymbols)
{
    // 8465 is one above the largest size that round-trips above, 8464. All three functions refuse
    // it with -2 before touching the buffers.
    std::vector<uint8_t> v(8465);
    std::vector<int8_t> s(6 * 8465), o(6 * 8465);
    EXPECT_EQ(interleave_symbols(v.data(), 8465), -2);
    EXPECT_EQ(deinterleave_symbols(v.data(), 8465), -2);
    EXPECT_EQ(deinterleave_soft_bits(s.data(), 8465, o.data()), -2);
}
