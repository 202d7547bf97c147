// Varint encoding and the strict reader: shortest form only, never more than 64 bits.
#include "frame/varint.h"
#include "movra_modem.h"

#include <gtest/gtest.h>

#include <vector>

using namespace movra_modem_internal;

namespace {

// The buffer has room for the largest encoding, which UINT64_MAX fills with 10 bytes. The returned
// count trims the vector.
std::vector<uint8_t> encode(uint64_t v)
{
    uint8_t buf[MOVRA_MODEM_VARINT_MAX_BYTES];
    size_t n = movra_modem_write_varint(v, buf);
    return std::vector<uint8_t>(buf, buf + n);
}

} // namespace

TEST(Varint, KnownEncodings)
{
    EXPECT_EQ(encode(0), (std::vector<uint8_t>{0x00}));
    EXPECT_EQ(encode(127), (std::vector<uint8_t>{0x7F}));
    EXPECT_EQ(encode(128), (std::vector<uint8_t>{0x80, 0x01}));
    // 300 is binary 1_0010_1100. Its low seven bits are 0x2C; adding the continuation bit gives
    // 0xAC. The rest, 300 >> 7 = 2, is 0x02.
    EXPECT_EQ(encode(300), (std::vector<uint8_t>{0xAC, 0x02}));
    std::vector<uint8_t> max = encode(UINT64_MAX);
    ASSERT_EQ(max.size(), 10u);
    // Nine bytes carry 63 bits, so the tenth byte holds only bit 63, written as 0x01.
    EXPECT_EQ(max.back(), 0x01);
    EXPECT_EQ(varint_size(UINT64_MAX), 10u);
    EXPECT_EQ(varint_size(0), 1u);
}

TEST(Varint, RoundTripAtGroupBoundaries)
{
    for (unsigned bits = 0; bits <= 64; ++bits) {
        // For each width: the largest value of that many bits and the smallest value needing one
        // bit more. At 64 bits the second value wraps to 0.
        const uint64_t values[] = {bits == 64 ? UINT64_MAX : (uint64_t(1) << bits) - 1,
                                   bits < 64 ? uint64_t(1) << bits : 0};
        for (uint64_t v : values) {
            std::vector<uint8_t> e = encode(v);
            // got starts at 1, so reading a 0 must actually write it.
            uint64_t got = 1;
            size_t used = 0;
            ASSERT_EQ(movra_modem_read_varint(e.data(), e.size(), &got, &used), 0) << v;
            EXPECT_EQ(got, v);
            EXPECT_EQ(used, e.size());
        }
    }
}

TEST(Varint, MalformedFormsAreRefused)
{
    struct Case {
        const char *name;
        std::vector<uint8_t> bytes;
    };
    const Case cases[] = {
        {"empty", {}},
        {"padded zero", {0x80, 0x00}},
        {"padded five", {0x85, 0x00}},
        {"padded long", {0xFF, 0x80, 0x00}},
        {"truncated", {0x80}},
        {"truncated long", {0xFF, 0xFF, 0xFF}},
        {"eleven bytes", {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x01}},
        // Tenth byte carries bits above bit 63: the value does not fit in 64 bits.
        {"65 bits", {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x03}},
        {"tenth byte 0x7F", {0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x7F}},
    };
    for (const Case &c : cases) {
        // Outputs are seeded with 42 so the test can see that a refused read leaves the value
        // untouched.
        uint64_t v = 42;
        size_t used = 42;
        EXPECT_EQ(movra_modem_read_varint(c.bytes.data(), c.bytes.size(), &v, &used), -5)
            << c.name;
        EXPECT_EQ(v, 42u) << c.name;
    }
}

TEST(Varint, ReadsOnlyTheFirstVarintAndAcceptsNullOutputs)
{
    // 0x05 has no continuation bit, so the read stops after one byte and the trailing 0xFF is
    // never examined.
    const uint8_t data[] = {0x05, 0xFF};
    size_t used = 0;
    EXPECT_EQ(movra_modem_read_varint(data, sizeof data, nullptr, &used), 0);
    EXPECT_EQ(used, 1u);
    EXPECT_EQ(movra_modem_read_varint(data, sizeof data, nullptr, nullptr), 0);
    // A null buffer of length 0 counts as empty and gives the same -5 as the "empty" case.
    EXPECT_EQ(movra_modem_read_varint(nullptr, 0, nullptr, nullptr), -5);
}
