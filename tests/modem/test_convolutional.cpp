// Convolutional encoders and Viterbi decoders of the K = 7 and K = 9 codes.
#include "fec/convolutional.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

using namespace movra_modem_internal;

namespace {

// Pairs each code's encoder with its Viterbi decoder. tail is the number of parity bits beyond the
// message length.
struct Code {
    const char *name;
    unsigned tail;
    int (*encode)(const uint8_t *, size_t, uint8_t *);
    int (*decode)(const int8_t *, const int8_t *, size_t, uint8_t *);
};

const Code CODES[] = {
    {"K7", CONV_K7_TAIL, conv_k7_encode, viterbi_k7},
    {"K9", CONV_K9_TAIL, conv_k9_encode, viterbi_k9},
};

// Bit 1 maps to +32 and bit 0 to -32, full-confidence soft values of opposite sign.
std::vector<int8_t> to_soft(const std::vector<uint8_t> &bits)
{
    std::vector<int8_t> soft(bits.size());
    for (size_t i = 0; i < bits.size(); ++i)
        soft[i] = bits[i] ? 32 : -32;
    return soft;
}

} // namespace

TEST(Convolutional, ImpulseResponsesAreTheTaps)
{
    // A single 1 bit followed by the flushing tail gives outputs that spell out the code's taps: 1
    // + 6 outputs for K7 and 1 + 8 for K9.
    const uint8_t one[1] = {1};
    uint8_t k7[7], k9[9];
    ASSERT_EQ(conv_k7_encode(one, 1, k7), 0);
    ASSERT_EQ(conv_k9_encode(one, 1, k9), 0);
    const uint8_t expected7[7] = {1, 1, 0, 1, 1, 0, 1};
    const uint8_t expected9[9] = {1, 0, 0, 0, 1, 1, 1, 0, 1};
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(k7[i], expected7[i]) << i;
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(k9[i], expected9[i]) << i;
    EXPECT_EQ(parity_k7(0x5B), 1u);
    EXPECT_EQ(parity_k7(0x24), 0u);
    EXPECT_EQ(parity_k9(0x171), 1u);
}

TEST(Convolutional, AllZeroInputGivesZeroParityAndAnyNonZeroByteIsOne)
{
    // parity is sized 48 and filled with 7 so an overrun shows. With 40 input bits, K7 writes 40 +
    // 6 = 46 entries and index 46 keeps its 7.
    std::vector<uint8_t> zeros(40, 0), parity(48, 7);
    ASSERT_EQ(conv_k7_encode(zeros.data(), 40, parity.data()), 0);
    for (size_t i = 0; i < 46; ++i)
        EXPECT_EQ(parity[i], 0);
    EXPECT_EQ(parity[46], 7); // n + 6 written, no more
    // a and b differ only in which non-zero values they hold. Their identical parity shows any
    // non-zero byte encodes as 1. K9 writes 3 + 8 = 11 entries.
    const uint8_t a[3] = {1, 0, 1}, b[3] = {0xFF, 0, 2};
    uint8_t pa[11], pb[11];
    conv_k9_encode(a, 3, pa);
    conv_k9_encode(b, 3, pb);
    for (int i = 0; i < 11; ++i)
        EXPECT_EQ(pa[i], pb[i]);
}

// A 200-bit message comes back, clean and with any single soft bit of the wrong sign.
TEST(Convolutional, ViterbiCorrectsAnySingleFlippedSoftBit)
{
    const size_t n = 200;
    std::mt19937 rng(3);
    std::vector<uint8_t> msg(n);
    for (auto &b : msg)
        b = rng() & 1;
    for (const Code &code : CODES) {
        SCOPED_TRACE(code.name);
        std::vector<uint8_t> parity(n + code.tail);
        ASSERT_EQ(code.encode(msg.data(), n, parity.data()), 0);
        std::vector<int8_t> sys = to_soft(msg), par = to_soft(parity);
        std::vector<uint8_t> out(n);
        ASSERT_EQ(code.decode(sys.data(), par.data(), n, out.data()), 0);
        ASSERT_EQ(out, msg);
        // i covers the n systematic soft bits and then the n + tail parity soft bits, flipping the
        // sign of one per pass.
        for (size_t i = 0; i < n + (n + code.tail); ++i) {
            std::vector<int8_t> s = sys, p = par;
            if (i < n)
                s[i] = (int8_t)-s[i];
            else
                p[i - n] = (int8_t)-p[i - n];
            // out is filled with 2, neither bit value, so any entry the decoder skips is caught.
            std::fill(out.begin(), out.end(), 2);
            ASSERT_EQ(code.decode(s.data(), p.data(), n, out.data()), 0);
            ASSERT_EQ(out, msg) << "flipped soft bit " << i;
        }
    }
}

TEST(Convolutional, ZeroLengthAndMissingBuffersAreRefused)
{
    uint8_t bits[8] = {0}, parity[16];
    int8_t soft[16] = {0};
    for (const Code &code : CODES) {
        // A zero length or any null buffer makes both encoders and both decoders return -1.
        EXPECT_EQ(code.encode(bits, 0, parity), -1);
        EXPECT_EQ(code.encode(nullptr, 4, parity), -1);
        EXPECT_EQ(code.encode(bits, 4, nullptr), -1);
        EXPECT_EQ(code.decode(soft, soft, 0, bits), -1);
        EXPECT_EQ(code.decode(nullptr, soft, 4, bits), -1);
        EXPECT_EQ(code.decode(soft, soft, 4, nullptr), -1);
    }
}
