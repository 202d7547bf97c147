// Bit, byte and symbol packing, MSB first, with padding and masking.
#include "fec/bit_pack.h"

#include <gtest/gtest.h>

#include <vector>

using namespace movra_modem_internal;

TEST(BitPack, BytesToBitsAndBack)
{
    const uint8_t bytes[2] = {0xA5, 0x3C};
    uint8_t bits[16];
    // Bits come out most significant first, one per byte, and the bit count is returned.
    ASSERT_EQ(bytes_to_bits(bytes, 2, bits), 16u);
    const uint8_t expected[16] = {1, 0, 1, 0, 0, 1, 0, 1, 0, 0, 1, 1, 1, 1, 0, 0};
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(bits[i], expected[i]) << i;
    uint8_t back[2];
    ASSERT_EQ(bits_to_bytes(bits, 16, back), 2u);
    EXPECT_EQ(back[0], 0xA5);
    EXPECT_EQ(back[1], 0x3C);
    // A partial byte keeps its remainder zero.
    uint8_t three[1] = {0xFF};
    const uint8_t ones[3] = {1, 1, 1};
    // Three bits make one byte, rounded up. The five unused low bits are cleared even though the
    // byte held 0xFF.
    ASSERT_EQ(bits_to_bytes(ones, 3, three), 1u);
    EXPECT_EQ(three[0], 0xE0);
}

TEST(BitPack, BytesToSymbolsPadsTheLastSymbol)
{
    const uint8_t bytes[2] = {0xA5, 0x3C}; // 1010 0101 0011 1100
    struct Case { unsigned b; std::vector<uint8_t> symbols; };
    const Case cases[] = {
        {4, {0xA, 0x5, 0x3, 0xC}},
        {5, {0x14, 0x14, 0x1E, 0x00}}, // 10100 10100 11110 0(0000)
        {6, {0x29, 0x13, 0x30}},       // 101001 010011 1100(00)
    };
    for (const Case &c : cases) {
        // The 0xEE fill lets the comparison below show that the byte route and the bit route write
        // the same symbols and leave the tail alike.
        std::vector<uint8_t> out(8, 0xEE);
        // The count is 16 bits divided by b, rounded up: 4, 4 and 3 symbols for b = 4, 5 and 6,
        // with the last symbol padded with zeros.
        ASSERT_EQ(bytes_to_symbols(bytes, 2, c.b, out.data()), c.symbols.size()) << c.b;
        for (size_t i = 0; i < c.symbols.size(); ++i)
            EXPECT_EQ(out[i], c.symbols[i]) << c.b << " " << i;
        uint8_t bits[16];
        bytes_to_bits(bytes, 2, bits);
        std::vector<uint8_t> via_bits(8, 0xEE);
        ASSERT_EQ(bits_to_symbols(bits, 16, c.b, via_bits.data()), c.symbols.size());
        EXPECT_EQ(via_bits, out);
        uint8_t back[4] = {0};
        // Converting back drops the padding bits, so the two original bytes come back.
        symbols_to_bytes(out.data(), c.symbols.size(), c.b, back);
        EXPECT_EQ(back[0], 0xA5);
        EXPECT_EQ(back[1], 0x3C);
    }
}

TEST(BitPack, SymbolsToBytesMasksEachSymbol)
{
    // Values above 2^b (markers, garbage) must not spill into neighbouring symbols.
    const uint8_t symbols[4] = {0xFA, 0x15, 0x13, 0x1C};
    uint8_t bytes[2];
    // Only the low b bits of each symbol are kept: 0xFA gives 0xA and 0x15 gives 0x5.
    ASSERT_EQ(symbols_to_bytes(symbols, 4, 4, bytes), 2u);
    EXPECT_EQ(bytes[0], 0xA5);
    EXPECT_EQ(bytes[1], 0x3C);
    // b = 0 yields no bytes and returns 0.
    EXPECT_EQ(symbols_to_bytes(symbols, 4, 0, bytes), 0u);
}

TEST(BitPack, SoftBitsFromStoreOrSymbol)
{
    const uint8_t symbols[3] = {0x5, 0xA, 0xF};
    int8_t store[18];
    for (int i = 0; i < 18; ++i)
        store[i] = (int8_t)(i + 1);
    int8_t out[8];
    // store[i] holds i + 1, so the expected values are store entries 6 to 9 and 12 to 15.
    ASSERT_EQ(symbols_to_soft_bits(symbols, store, 4, 1, 2, out), 8u);
    const int8_t from_store[8] = {7, 8, 9, 10, 13, 14, 15, 16};
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(out[i], from_store[i]);
    // With no store, the soft bits come from symbols[1] = 0xA (1010): each 1 bit becomes +32 and
    // each 0 bit becomes -32.
    ASSERT_EQ(symbols_to_soft_bits(symbols, nullptr, 4, 1, 1, out), 4u);
    EXPECT_EQ(out[0], 32);
    EXPECT_EQ(out[1], -32);
    EXPECT_EQ(out[2], 32);
    EXPECT_EQ(out[3], -32);
}
