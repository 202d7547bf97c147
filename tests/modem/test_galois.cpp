// GF(2^m) tables and arithmetic, including operands outside the field.
#include "fec/galois.h"

#include <gtest/gtest.h>

#include <climits>
#include <thread>
#include <vector>

using namespace movra_modem_internal;

// For each table size this test checks four things. Powers of the generator run through every
// nonzero element once and wrap to 1 at exp[order]. log inverts exp. Every nonzero element times
// its inverse gives 1. Sizes 3 and 7 have no tables, so gf_tables answers null for them.
TEST(Galois, TablesAreConsistentFields)
{
    for (unsigned m = 4; m <= 6; ++m) {
        SCOPED_TRACE(m);
        const gf_field *f = gf_tables(m);
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(f->q, 1u << m);
        EXPECT_EQ(f->order, f->q - 1);
        EXPECT_EQ(f->exp[0], 1);
        EXPECT_EQ(f->exp[1], 2);
        EXPECT_EQ(f->exp[f->order], 1);
        // seen[] catches a value that exp produces twice. There are order = q - 1 steps and q - 1
        // nonzero values, so no repeat means each nonzero element appears exactly once.
        std::vector<bool> seen(f->q, false);
        for (unsigned i = 0; i < f->order; ++i) {
            unsigned v = f->exp[i];
            ASSERT_TRUE(v > 0 && v < f->q);
            EXPECT_FALSE(seen[v]) << "alpha is not primitive";
            seen[v] = true;
            EXPECT_EQ(f->log[v], i);
        }
        for (unsigned a = 1; a < f->q; ++a)
            EXPECT_EQ(gf_mul(f, a, gf_inv(f, a)), 1u);
    }
    EXPECT_EQ(gf_tables(3), nullptr);
    EXPECT_EQ(gf_tables(7), nullptr);
}

TEST(Galois, KnownProducts)
{
    const gf_field *f16 = gf_tables(4);
    EXPECT_EQ(gf_mul(f16, 2, 8), 3u); // x * x^3 = x^4 = x + 1
    EXPECT_EQ(f16->exp[3], 8);
    // A zero operand gives zero from both multiply and divide, even though zero has no logarithm
    // to look up.
    EXPECT_EQ(gf_mul(f16, 0, 7), 0u);
    EXPECT_EQ(gf_div(f16, 0, 7), 0u);
    // Dividing a product by one of its factors must give back the other factor. This ties gf_div
    // to gf_mul for a pair where neither factor is 0 or 1.
    EXPECT_EQ(gf_div(f16, gf_mul(f16, 9, 13), 13), 9u);
    EXPECT_EQ(gf_tables(5)->exp[5], 0x05); // x^5 = x^2 + 1
    EXPECT_EQ(gf_tables(6)->exp[6], 0x03); // x^6 = x + 1
}

TEST(Galois, Powers)
{
    for (unsigned m = 4; m <= 6; ++m) {
        const gf_field *f = gf_tables(m);
        // Zero raised to the zero power is 1. Zero raised to any other exponent, positive or
        // negative, is 0.
        EXPECT_EQ(gf_pow(f, 0, 0), 1u);
        EXPECT_EQ(gf_pow(f, 0, 5), 0u);
        EXPECT_EQ(gf_pow(f, 0, -3), 0u);
        for (unsigned a = 1; a < f->q; ++a) {
            EXPECT_EQ(gf_pow(f, a, -1), gf_inv(f, a));
            EXPECT_EQ(gf_pow(f, a, 2), gf_mul(f, a, a));
            // The multiplicative group has order elements, so every nonzero a raised to order
            // gives 1. Negative exponents go through the inverse, as the -1 and -2 checks show.
            EXPECT_EQ(gf_pow(f, a, (long)f->order), 1u);
            EXPECT_EQ(gf_pow(f, a, -2), gf_inv(f, gf_mul(f, a, a)));
        }
        // LONG_MIN cannot be negated in a long. So the expected value first reduces the exponent
        // modulo order and uses the inverse as the base. With a 64-bit long and m = 4, LONG_MIN %
        // 15 is -8, so the result must equal (3^-1)^8.
        EXPECT_EQ(gf_pow(f, 3, LONG_MIN), gf_pow(f, gf_inv(f, 3), (long)(-(LONG_MIN % (long)f->order))));
    }
}

TEST(Galois, PublicFormsRejectBadFieldsAndOperands)
{
    // A field size outside the built tables (7 or 3) makes the public forms return 0. So does
    // asking for the inverse of 0.
    EXPECT_EQ(movra_modem_gf_mul(7, 2, 3), 0u);
    EXPECT_EQ(movra_modem_gf_mul(3, 2, 3), 0u);
    EXPECT_EQ(movra_modem_gf_inv(4, 0), 0u);
    EXPECT_EQ(movra_modem_gf_mul(4, 2, 8), 3u);
    EXPECT_EQ(movra_modem_gf_inv(4, 2), 9u); // x^-1 = x^14 = x^3 + 1
    // Operands at or above 2^m are not field elements and must not reach the tables.
    struct Case { unsigned m, a, b; };
    // Each case has one operand at or above 2^m. The 4, 0xFFFFFFFF case puts the largest unsigned
    // value in as an operand.
    const Case cases[] = {{4, 16, 3}, {4, 3, 16}, {4, 255, 255}, {5, 32, 1},
                          {6, 64, 2}, {6, 1000, 1}, {4, 0xFFFFFFFFu, 5}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.a);
        EXPECT_EQ(movra_modem_gf_mul(c.m, c.a, c.b), 0u);
        // Only rows whose first operand is outside the field also check the inverse. The row 4, 3,
        // 16 has a = 3, which is a valid element.
        if (c.a >= (1u << c.m)) {
            EXPECT_EQ(movra_modem_gf_inv(c.m, c.a), 0u);
        }
    }
    // The table-level gf_div and gf_pow also answer 0 for the out-of-field operand 16 in GF(16).
    EXPECT_EQ(gf_div(gf_tables(4), 3, 16), 0u);
    EXPECT_EQ(gf_pow(gf_tables(4), 16, 2), 0u);
}

TEST(Galois, ConcurrentUseSeesTheSameTables)
{
    // Both threads add up identical sequences of products and inverses. Unsigned overflow wraps
    // the same way in each, so the two sums differ only if the threads read different table
    // contents.
    auto work = [](unsigned *sum) {
        for (int round = 0; round < 200; ++round)
            for (unsigned a = 0; a < 64; ++a)
                *sum += movra_modem_gf_mul(6, a, 37) + movra_modem_gf_inv(5, a & 31);
    };
    unsigned first = 0, second = 0;
    std::thread t1(work, &first), t2(work, &second);
    t1.join();
    t2.join();
    EXPECT_EQ(first, second);
}
