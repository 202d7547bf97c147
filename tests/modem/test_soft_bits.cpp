// Soft-bit makers: clamping (including NaN and infinities), tone powers with and without a noise floor.
#include "air/tone_plan.h"
#include "fec/soft_bits.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

using namespace movra_modem_internal;

TEST(SoftBits, ClampLlr)
{
    // Clamping truncates toward zero and saturates symmetrically at ±127, so -128 becomes -127.
    // NaN maps to 0, the no-information value.
    const double inf = std::numeric_limits<double>::infinity();
    struct Case { double x; int expected; };
    const Case cases[] = {
        {0.0, 0},      {12.9, 12},    {-12.9, -12}, {127.0, 127}, {127.5, 127},
        {1e300, 127},  {-1e300, -127}, {-128.0, -127}, {inf, 127}, {-inf, -127},
        {std::nan(""), 0},
    };
    for (const Case &c : cases)
        EXPECT_EQ(clamp_llr(c.x), c.expected) << c.x;
}

TEST(SoftBits, FromHardSymbol)
{
    int8_t out[6];
    // A hard symbol gives its bits most significant first at a fixed magnitude of 32, positive for
    // 1. For example, 10 is 1010, giving +32, -32, +32, -32.
    ASSERT_EQ(soft_bits_from_symbol(10, 4, out), 4);
    EXPECT_EQ(out[0], 32);
    EXPECT_EQ(out[1], -32);
    EXPECT_EQ(out[2], 32);
    EXPECT_EQ(out[3], -32);
    ASSERT_EQ(soft_bits_from_symbol(10, 0, out), 4); // b = 0 is taken as 4
    // 0x21 in six bits is 100001, so the first and last bits are +32 and the middle ones -32. The
    // return is the count written, or 0 for a null output.
    ASSERT_EQ(soft_bits_from_symbol(0x21, 6, out), 6);
    EXPECT_EQ(out[0], 32);
    EXPECT_EQ(out[5], 32);
    EXPECT_EQ(out[1], -32);
    EXPECT_EQ(soft_bits_from_symbol(1, 4, nullptr), 0);
}

TEST(SoftBits, EqualPowersCarryNoInformation)
{
    // With all 32 tones equal, every bit has even odds and each of the five outputs is 0. out[5]
    // keeps its 9, showing only b entries are written.
    std::vector<double> powers(32, 3.0);
    int8_t out[6] = {9, 9, 9, 9, 9, 9};
    ASSERT_EQ(soft_bits_from_powers(powers.data(), 5, out), 5);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(out[i], 0);
    EXPECT_EQ(out[5], 9);
}

// Power on one tone only: full confidence, the signs spell the value whose Gray code is that tone.
TEST(SoftBits, SingleTonePowerGivesTheValue)
{
    for (unsigned b = 4; b <= 6; ++b) {
        unsigned tones = 1u << b;
        for (unsigned value = 0; value < tones; ++value) {
            std::vector<double> powers(tones, 0.0);
            // Every other tone has zero power, so each bit's ratio is unbounded and clamps to
            // ±127. The tone index is gray_encode(value), not value itself.
            powers[gray_encode(value)] = 100.0;
            int8_t out[6];
            ASSERT_EQ(soft_bits_from_powers(powers.data(), b, out), (int)b);
            for (unsigned i = 0; i < b; ++i) {
                int expected = ((value >> (b - 1 - i)) & 1) ? 127 : -127;
                ASSERT_EQ(out[i], expected) << b << " " << value << " " << i;
            }
        }
    }
}

TEST(SoftBits, RatioGivesScaledLogarithm)
{
    // b = 1: tone 0 carries value 0, tone 1 value 1.
    double powers[2] = {1.0, 4.0};
    int8_t out[1];
    // For b = 1 the output is 8 times the natural log of the bit-1 power over the bit-0 power,
    // truncated: {1, 4} gives 11 and {8, 4} gives -5.
    soft_bits_from_powers(powers, 1, out);
    EXPECT_EQ(out[0], 11); // 8 ln 4 = 11.09, truncated
    powers[0] = 8.0;
    soft_bits_from_powers(powers, 1, out);
    EXPECT_EQ(out[0], -5); // 8 ln 0.5 = -5.55, truncated toward zero
}

TEST(SoftBits, RejectsBadArguments)
{
    double powers[64] = {0};
    int8_t out[7] = {5, 5, 5, 5, 5, 5, 5};
    // Bit counts of 0 or 7 and a null power array return 0 and leave out untouched, while 1 and 6
    // are accepted by the other tests.
    EXPECT_EQ(soft_bits_from_powers(powers, 0, out), 0);
    EXPECT_EQ(soft_bits_from_powers(powers, 7, out), 0);
    EXPECT_EQ(soft_bits_from_powers(nullptr, 4, out), 0);
    EXPECT_EQ(soft_bits_from_powers_noise(powers, 7, powers, out), 0);
    EXPECT_EQ(out[0], 5);
}

TEST(SoftBits, NoiseFloorErasesWeakSymbols)
{
    // Unit noise on all 16 tones gives a mean noise of 1, so the erasure limit here is an excess
    // of 5.
    std::vector<double> noise(16, 1.0), powers(16, 1.0);
    powers[gray_encode(9)] = 6.0; // excess 5 = 5 x mean noise: erased
    int8_t out[4] = {1, 1, 1, 1};
    ASSERT_EQ(soft_bits_from_powers_noise(powers.data(), 4, noise.data(), out), 4);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(out[i], 0);

    powers[gray_encode(9)] = 6.5; // just above: the excess alone decides
    ASSERT_EQ(soft_bits_from_powers_noise(powers.data(), 4, noise.data(), out), 4);
    // 9 is 1001, so the bits come out at full strength: +127, -127, -127, +127.
    EXPECT_EQ(out[0], 127);
    EXPECT_EQ(out[1], -127);
    EXPECT_EQ(out[2], -127);
    EXPECT_EQ(out[3], 127);

    // Without a noise array it is the plain maker.
    int8_t plain[4], same[4];
    soft_bits_from_powers(powers.data(), 4, plain);
    // A null noise array falls back to the plain maker, output for output.
    soft_bits_from_powers_noise(powers.data(), 4, nullptr, same);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(plain[i], same[i]);
}

TEST(SoftBits, NonFinitePowersDoNotEscapeTheRange)
{
    const double nan = std::nan(""), inf = std::numeric_limits<double>::infinity();
    std::vector<double> powers(16, 1.0), noise(16, 0.1);
    // NaN and infinity among the powers, plain or against a noise floor, must still give outputs
    // within ±127.
    powers[3] = nan;
    powers[5] = inf;
    int8_t out[4];
    soft_bits_from_powers(powers.data(), 4, out);
    for (int8_t v : out)
        EXPECT_TRUE(v >= -127 && v <= 127);
    soft_bits_from_powers_noise(powers.data(), 4, noise.data(), out);
    for (int8_t v : out)
        EXPECT_TRUE(v >= -127 && v <= 127);
}
