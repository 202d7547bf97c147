// Metadata block: item codec (append, find, walk) and the writers and readers of each tag.
#include "frame/metadata.h"
#include "movra_modem.h"

#include <gtest/gtest.h>

#include <cstring>
#include <ctime>
#include <string>
#include <vector>

using namespace movra_modem_internal;

namespace {

struct Item {
    uint8_t tag;
    std::vector<uint8_t> value;
};

// Each value is copied into an owned vector, so the collected items stay valid after the walk
// returns.
void collect(uint8_t tag, const uint8_t *value, size_t len, void *user)
{
    static_cast<std::vector<Item> *>(user)->push_back({tag, std::vector<uint8_t>(value, value + len)});
}

} // namespace

TEST(Metadata, TimeEpochIsTheDocumentedInstant)
{
    // tm_year counts from 1900 and tm_mon from zero. timegm reads the fields as UTC, so the result
    // does not depend on the local time zone.
    struct tm t = {};
    t.tm_year = 2026 - 1900;
    t.tm_mon = 8;
    t.tm_mday = 14;
    t.tm_hour = 21;
    EXPECT_EQ((long long)timegm(&t), MOVRA_MODEM_META_EPOCH_UNIX);
}

TEST(Metadata, TimeItemValueRules)
{
    struct Case {
        std::vector<uint8_t> block;
        int rc;
        uint64_t value;
    };
    // A value varint holds 7 bits per byte, lowest group first, with the high bit meaning more
    // bytes follow. So 0x80 0x01 is 0 + 1 * 128 = 128. 0x85 0x00 also encodes 5 but with a
    // needless zero byte, and is refused. A second byte left over after a one-byte varint is
    // refused too.
    const Case cases[] = {
        {{0x01, 0x01, 0x05}, 0, 5},
        {{0x01, 0x02, 0x85, 0x00}, -5, 0},  // padded varint
        {{0x01, 0x02, 0x05, 0x00}, -5, 0},  // trailing byte in the value
        {{0x01, 0x00}, -5, 0},              // empty value
        {{0x01, 0x02, 0x80, 0x01}, 0, 128},
        {{}, -5, 0},
    };
    for (const Case &c : cases) {
        uint64_t v = 99;
        EXPECT_EQ(movra_modem_tlv_get_time(c.block.data(), c.block.size(), &v), c.rc);
        // A failed read leaves the output at its old value of 99.
        EXPECT_EQ(v, c.rc == 0 ? c.value : 99u);
    }
    const uint8_t block[] = {0x01, 0x01, 0x05};
    // A null output is an argument error (-1), even when the block is well formed.
    EXPECT_EQ(movra_modem_tlv_get_time(block, sizeof block, nullptr), -1);
}

TEST(Metadata, TagAtTheVeryEndMakesTheRestMalformed)
{
    // Items are a tag byte, a length varint and the value bytes. Here item 1 holds the one byte 5,
    // and a lone tag 2 follows with no length.
    const uint8_t block[] = {0x01, 0x01, 0x05, 0x02};
    const uint8_t *value = nullptr;
    size_t len = 0;
    // The search for tag 1 stops at its first match, before reaching the broken tail, so it
    // succeeds.
    EXPECT_EQ(movra_modem_tlv_find(block, sizeof block, 1, &value, &len), 0);
    EXPECT_EQ(len, 1u);
    EXPECT_EQ(value, block + 2);
    // The search for tag 2 has to parse the broken tail and fails with -5. foreach still hands
    // over the item it read before the fault.
    EXPECT_EQ(movra_modem_tlv_find(block, sizeof block, 2, &value, &len), -5);
    std::vector<Item> items;
    EXPECT_EQ(movra_modem_tlv_foreach(block, sizeof block, collect, &items), -5);
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0].tag, 1);
}

TEST(Metadata, LengthPastTheEndIsMalformedEvenWhenHuge)
{
    // A length varint of 2^64-1 must not wrap around the end of the block.
    const uint8_t huge[] = {0x05, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x01, 0x00};
    EXPECT_EQ(movra_modem_tlv_find(huge, sizeof huge, 5, nullptr, nullptr), -5);
    const uint8_t one_short[] = {0x0C, 0x03, 0xAA, 0xBB};
    // Tag 12 claims 3 value bytes, but only 2 remain.
    EXPECT_EQ(movra_modem_tlv_find(one_short, sizeof one_short, 12, nullptr, nullptr), -5);
}

TEST(Metadata, EmptyBlock)
{
    const uint8_t dummy = 0;
    std::vector<Item> items;
    // A block of zero length with a non-null pointer is valid and empty. Every getter then reports
    // its tag as absent with -5.
    EXPECT_EQ(movra_modem_tlv_foreach(&dummy, 0, collect, &items), 0);
    EXPECT_TRUE(items.empty());
    uint8_t b = 0;
    uint64_t v = 0;
    EXPECT_EQ(movra_modem_tlv_get_range(&dummy, 0, &b), -5);
    EXPECT_EQ(movra_modem_tlv_get_freq(&dummy, 0, &v), -5);
    movra_modem_service_t s;
    EXPECT_EQ(movra_modem_tlv_get_service(&dummy, 0, &s), -5);
    // A null block pointer, or a null callback, is refused with -1 even when the length is zero.
    EXPECT_EQ(movra_modem_tlv_foreach(nullptr, 0, collect, &items), -1);
    EXPECT_EQ(movra_modem_tlv_foreach(&dummy, 0, nullptr, &items), -1);
}

TEST(Metadata, AppendRoomRules)
{
    uint8_t buf[8];
    size_t used = 8;
    // A full buffer cannot take even a two-byte empty item.
    EXPECT_EQ(movra_modem_tlv_append(buf, &used, 8, 1, nullptr, 0), -7);
    used = 0;
    const uint8_t six[6] = {1, 2, 3, 4, 5, 6};
    // A one-byte tag, a one-byte length and six value bytes need exactly the 8 bytes available.
    EXPECT_EQ(movra_modem_tlv_append(buf, &used, 8, 12, six, 6), 0);  // exactly fills
    EXPECT_EQ(used, 8u);
    used = 1;
    std::memset(buf, 0xEE, sizeof buf);
    // Starting at 1 leaves only 7 bytes, so the append fails with -7, leaving both used and the
    // buffer unchanged.
    EXPECT_EQ(movra_modem_tlv_append(buf, &used, 8, 12, six, 6), -7);
    EXPECT_EQ(used, 1u);
    EXPECT_EQ(buf[1], 0xEE);  // nothing written on failure
    used = 0;
    // A zero-length value may have a null pointer, and it takes just the tag and length bytes. A
    // null pointer with length 1 is refused.
    EXPECT_EQ(movra_modem_tlv_append(buf, &used, 8, 7, nullptr, 0), 0);
    EXPECT_EQ(used, 2u);
    EXPECT_EQ(movra_modem_tlv_append(buf, &used, 8, 7, nullptr, 1), -1);
    EXPECT_EQ(movra_modem_tlv_append(nullptr, &used, 8, 7, six, 1), -1);
    EXPECT_EQ(movra_modem_tlv_append(buf, nullptr, 8, 7, six, 1), -1);
}

TEST(Metadata, BandCodes)
{
    struct Case {
        uint8_t code;
        bool valid;
    };
    // Of these codes, 0, 1, 29, 128, 200 and 255 are valid, and 30, 77 and 127 are not. The writer
    // refuses a bad code with -2. The reader refuses a received one with -5.
    const Case cases[] = {{0, true}, {1, true}, {29, true}, {30, false}, {77, false},
                          {127, false}, {128, true}, {200, true}, {255, true}};
    for (const Case &c : cases) {
        uint8_t buf[4];
        size_t used = 0;
        EXPECT_EQ(movra_modem_tlv_put_range(buf, &used, sizeof buf, c.code), c.valid ? 0 : -2)
            << int(c.code);
        EXPECT_EQ(range_code_valid(c.code), c.valid);
        // The reader applies the same rule to a received item.
        const uint8_t item[] = {0x02, 0x01, c.code};
        uint8_t got = 0;
        EXPECT_EQ(movra_modem_tlv_get_range(item, sizeof item, &got), c.valid ? 0 : -5);
        if (c.valid) {
            EXPECT_EQ(got, c.code);
        }
    }
    // A range item must be exactly one byte long. Two bytes are malformed even when the first is a
    // valid code.
    const uint8_t two_bytes[] = {0x02, 0x02, 0x05, 0x06};
    uint8_t got = 0;
    EXPECT_EQ(movra_modem_tlv_get_range(two_bytes, sizeof two_bytes, &got), -5);
}

TEST(Metadata, EveryTagRoundTrips)
{
    uint8_t buf[256];
    size_t used = 0;
    const uint8_t ref[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    const uint8_t opaque[3] = {0xA, 0xB, 0xC};
    // All writers append to one block, and each reader finds its own tag anywhere in it.
    ASSERT_EQ(movra_modem_tlv_put_time(buf, &used, sizeof buf, 1234567), 0);
    ASSERT_EQ(movra_modem_tlv_put_range(buf, &used, sizeof buf, 12), 0);
    ASSERT_EQ(movra_modem_tlv_put_freq(buf, &used, sizeof buf, 140740000ull), 0);
    ASSERT_EQ(movra_modem_tlv_put_mode(buf, &used, sizeof buf, 3, 9), 0);
    ASSERT_EQ(movra_modem_tlv_put_power(buf, &used, sizeof buf, 100000), 0);
    ASSERT_EQ(movra_modem_tlv_put_ptt(buf, &used, sizeof buf, 0x83), 0);
    ASSERT_EQ(movra_modem_tlv_put_coord(buf, &used, sizeof buf, 55755800, -37617300), 0);
    ASSERT_EQ(movra_modem_tlv_put_alt(buf, &used, sizeof buf, -125), 0);
    ASSERT_EQ(movra_modem_tlv_put_bytes12(buf, &used, sizeof buf, opaque, 3), 0);
    ASSERT_EQ(movra_modem_tlv_put_ref_id(buf, &used, sizeof buf, ref), 0);
    ASSERT_EQ(movra_modem_tlv_put_bytes14(buf, &used, sizeof buf, opaque, 2), 0);
    ASSERT_EQ(movra_modem_tlv_put_string19(buf, &used, sizeof buf, "hello"), 0);

    uint64_t u = 0;
    uint8_t a = 0, b = 0;
    int32_t lat = 0, lon = 0, alt = 0;
    const uint8_t *p = nullptr;
    size_t n = 0;
    EXPECT_EQ(movra_modem_tlv_get_time(buf, used, &u), 0);
    EXPECT_EQ(u, 1234567u);
    EXPECT_EQ(movra_modem_tlv_get_range(buf, used, &a), 0);
    EXPECT_EQ(a, 12);
    EXPECT_EQ(movra_modem_tlv_get_freq(buf, used, &u), 0);
    EXPECT_EQ(u, 140740000u);
    EXPECT_EQ(movra_modem_tlv_get_mode(buf, used, &a, &b), 0);
    EXPECT_EQ(a, 3);
    EXPECT_EQ(b, 9);
    EXPECT_EQ(movra_modem_tlv_get_power(buf, used, &u), 0);
    EXPECT_EQ(u, 100000u);
    EXPECT_EQ(movra_modem_tlv_get_ptt(buf, used, &a), 0);
    EXPECT_EQ(a, 0x83);
    EXPECT_EQ(movra_modem_tlv_get_coord(buf, used, &lat, &lon), 0);
    EXPECT_EQ(lat, 55755800);
    EXPECT_EQ(lon, -37617300);
    EXPECT_EQ(movra_modem_tlv_get_alt(buf, used, &alt), 0);
    EXPECT_EQ(alt, -125);
    EXPECT_EQ(movra_modem_tlv_get_bytes12(buf, used, &p, &n), 0);
    EXPECT_EQ(std::vector<uint8_t>(p, p + n), std::vector<uint8_t>(opaque, opaque + 3));
    uint8_t id[8] = {};
    EXPECT_EQ(movra_modem_tlv_get_ref_id(buf, used, id), 0);
    EXPECT_EQ(std::memcmp(id, ref, 8), 0);
    EXPECT_EQ(movra_modem_tlv_get_bytes14(buf, used, &p, &n), 0);
    EXPECT_EQ(n, 2u);
    // Six bytes hold "hello" plus its terminator.
    char text[6];
    EXPECT_EQ(movra_modem_tlv_get_string19(buf, used, text, sizeof text), 0);
    EXPECT_STREQ(text, "hello");
}

TEST(Metadata, BigEndianSignedValuesOnTheWire)
{
    uint8_t buf[16];
    size_t used = 0;
    ASSERT_EQ(movra_modem_tlv_put_alt(buf, &used, sizeof buf, -2), 0);
    // The altitude item is tag 11 with length 4. The value is big-endian two's complement, so -2
    // is FF FF FF FE.
    const std::vector<uint8_t> want = {11, 4, 0xFF, 0xFF, 0xFF, 0xFE};
    EXPECT_EQ(std::vector<uint8_t>(buf, buf + used), want);
    uint8_t be[4];
    write_be32(be, 0x01020304u);
    EXPECT_EQ(be[0], 1);
    EXPECT_EQ(be[3], 4);
    EXPECT_EQ(read_be32(be), 0x01020304u);
}

TEST(Metadata, FixedSizeReadersRefuseOtherLengths)
{
    const uint8_t short_coord[] = {10, 7, 0, 0, 0, 0, 0, 0, 0};
    int32_t lat = 0, lon = 0;
    // A coordinate item of length 7 is refused as malformed. A null latitude output is an argument
    // error, checked as -1.
    EXPECT_EQ(movra_modem_tlv_get_coord(short_coord, sizeof short_coord, &lat, &lon), -5);
    EXPECT_EQ(movra_modem_tlv_get_coord(short_coord, sizeof short_coord, nullptr, &lon), -1);
    const uint8_t long_mode[] = {4, 3, 1, 2, 3};
    uint8_t a = 0, b = 0;
    // A mode item must hold exactly two bytes, matching the two numbers put_mode writes. Three
    // bytes are refused.
    EXPECT_EQ(movra_modem_tlv_get_mode(long_mode, sizeof long_mode, &a, &b), -5);
    const uint8_t empty12[] = {12, 0};
    // p starts at a non-null dummy, and n at 9. The failed read of an empty opaque item must still
    // clear n to 0.
    const uint8_t *p = reinterpret_cast<const uint8_t *>(1);
    size_t n = 9;
    EXPECT_EQ(movra_modem_tlv_get_bytes12(empty12, sizeof empty12, &p, &n), -5);
    EXPECT_EQ(n, 0u);
}

// Two items carry the same tag, and the reader returns the value of the one written first.
TEST(Metadata, FirstOfRepeatedTagWins)
{
    uint8_t buf[32];
    size_t used = 0;
    const uint8_t first[8] = {1, 1, 1, 1, 1, 1, 1, 1};
    const uint8_t second[8] = {2, 2, 2, 2, 2, 2, 2, 2};
    ASSERT_EQ(movra_modem_tlv_put_ref_id(buf, &used, sizeof buf, first), 0);
    ASSERT_EQ(movra_modem_tlv_put_ref_id(buf, &used, sizeof buf, second), 0);
    uint8_t id[8];
    ASSERT_EQ(movra_modem_tlv_get_ref_id(buf, used, id), 0);
    EXPECT_EQ(std::memcmp(id, first, 8), 0);
}

TEST(Metadata, IdPairGroup)
{
    uint8_t buf[64];
    size_t used = 0;
    const uint8_t id[8] = {9, 8, 7, 6, 5, 4, 3, 2};
    // The group is written as the id item (tag 15), then tag 8, then tag 9. 300 is the varint 0xAC
    // 0x02: 0xAC & 0x7F = 44, plus 2 * 128, gives 300.
    ASSERT_EQ(movra_modem_tlv_put_id_pair(buf, &used, sizeof buf, id, 3, 300), 0);
    std::vector<Item> items;
    ASSERT_EQ(movra_modem_tlv_foreach(buf, used, collect, &items), 0);
    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(items[0].tag, 15);
    EXPECT_EQ(items[1].tag, 8);
    EXPECT_EQ(items[1].value, std::vector<uint8_t>{3});
    EXPECT_EQ(items[2].tag, 9);
    EXPECT_EQ(items[2].value, (std::vector<uint8_t>{0xAC, 0x02}));

    // Without an id only the two numbers; a group cut by the capacity keeps what fitted.
    used = 0;
    // Without an id, the group is two three-byte items (tag, length 1, one-byte value), so used is
    // 6.
    ASSERT_EQ(movra_modem_tlv_put_id_pair(buf, &used, sizeof buf, nullptr, 1, 2), 0);
    EXPECT_EQ(used, 6u);
    used = 0;
    // With a capacity of 12, the id item fills 1 + 1 + 8 = 10 bytes. The next three-byte item does
    // not fit, so the result is -7 and used stays at 10.
    EXPECT_EQ(movra_modem_tlv_put_id_pair(buf, &used, 12, id, 1, 2), -7);
    EXPECT_EQ(used, 10u);
}

TEST(Metadata, ServiceFieldsWriteRules)
{
    const uint8_t addr[] = "svc";
    uint8_t big[129] = {};
    struct Case {
        const char *name;
        movra_modem_service_t s;
        int rc;
    };
    // An address pointer and its length must be set together. An address or origin of 129 bytes is
    // too long, while 128 is accepted. An id of 0 is refused, and an id of 200 is accepted.
    const Case cases[] = {
        {"address without length", {5, addr, 0, nullptr, 0}, -1},
        {"length without address", {5, nullptr, 3, nullptr, 0}, -1},
        {"address too long", {5, big, 129, nullptr, 0}, -2},
        {"origin too long", {5, nullptr, 0, big, 129}, -2},
        {"id zero", {0, addr, 3, nullptr, 0}, -2},
        {"id only", {7, nullptr, 0, nullptr, 0}, 0},
        {"all fields", {200, addr, 3, big, 128}, 0},
    };
    for (const Case &c : cases) {
        uint8_t buf[256];
        size_t used = 0;
        EXPECT_EQ(movra_modem_tlv_put_service(buf, &used, sizeof buf, &c.s), c.rc) << c.name;
    }
    EXPECT_EQ(movra_modem_tlv_put_service(nullptr, nullptr, 0, nullptr), -1);
}

TEST(Metadata, ServiceFieldsRoundTripAndReadRules)
{
    uint8_t buf[256];
    size_t used = 0;
    const uint8_t addr[] = {'a', 'b'};
    const uint8_t origin[] = {'o'};
    movra_modem_service_t s = {200, addr, 2, origin, 1};
    ASSERT_EQ(movra_modem_tlv_put_service(buf, &used, sizeof buf, &s), 0);
    EXPECT_EQ(buf[1], 2);  // id 200 takes a two-byte varint
    movra_modem_service_t got;
    ASSERT_EQ(movra_modem_tlv_get_service(buf, used, &got), 0);
    EXPECT_EQ(got.id, 200);
    ASSERT_EQ(got.address_len, 2u);
    EXPECT_EQ(got.address[1], 'b');
    ASSERT_EQ(got.origin_len, 1u);
    EXPECT_EQ(got.origin[0], 'o');

    // A service id of 300 and a service id of 0 are both refused with -2.
    const uint8_t id300[] = {16, 2, 0xAC, 0x02};
    EXPECT_EQ(movra_modem_tlv_get_service(id300, sizeof id300, &got), -2);
    const uint8_t id0[] = {16, 1, 0x00};
    EXPECT_EQ(movra_modem_tlv_get_service(id0, sizeof id0, &got), -2);

    // Tag 17 has a length varint of 0x81 0x01, which is 1 + 128 = 129 address bytes.
    std::vector<uint8_t> long_addr = {16, 1, 0x05, 17, 0x81, 0x01};
    long_addr.resize(long_addr.size() + 129, 'x');
    EXPECT_EQ(movra_modem_tlv_get_service(long_addr.data(), long_addr.size(), &got), -2);
    // The id read before the oversized address stays filled, and the address pointer is left null.
    EXPECT_EQ(got.id, 5);  // the id stays filled
    EXPECT_EQ(got.address, nullptr);
    EXPECT_EQ(movra_modem_tlv_get_service(buf, used, nullptr), -1);
}

TEST(Metadata, String19NeedsRoomForTheTerminator)
{
    uint8_t buf[16];
    size_t used = 0;
    // "ABCDE" needs a sixth output byte for the terminator when read back.
    ASSERT_EQ(movra_modem_tlv_put_string19(buf, &used, sizeof buf, "ABCDE"), 0);
    char small[5];
    std::memset(small, 'z', sizeof small);
    // A five-byte buffer is refused with -5, and the output is left untouched. A zero size is an
    // argument error (-1).
    EXPECT_EQ(movra_modem_tlv_get_string19(buf, used, small, sizeof small), -5);
    EXPECT_EQ(small[0], 'z');
    char fits[6];
    EXPECT_EQ(movra_modem_tlv_get_string19(buf, used, fits, sizeof fits), 0);
    EXPECT_STREQ(fits, "ABCDE");
    EXPECT_EQ(movra_modem_tlv_get_string19(buf, used, fits, 0), -1);
    EXPECT_EQ(movra_modem_tlv_put_string19(buf, &used, sizeof buf, nullptr), -1);
    used = 0;
    // An empty string is written as just a tag and a zero length, two bytes in all.
    ASSERT_EQ(movra_modem_tlv_put_string19(buf, &used, sizeof buf, ""), 0);
    EXPECT_EQ(used, 2u);
}

TEST(Metadata, OptionalWritersRefuseMissingContent)
{
    uint8_t buf[16];
    size_t used = 0;
    const uint8_t one = 1;
    // Refused with -1 and nothing appended: an opaque value with a null pointer or a zero length,
    // a null bytes14 value even with length 0, and a null reference id.
    EXPECT_EQ(movra_modem_tlv_put_bytes12(buf, &used, sizeof buf, nullptr, 1), -1);
    EXPECT_EQ(movra_modem_tlv_put_bytes12(buf, &used, sizeof buf, &one, 0), -1);
    EXPECT_EQ(movra_modem_tlv_put_bytes14(buf, &used, sizeof buf, nullptr, 0), -1);
    EXPECT_EQ(movra_modem_tlv_put_ref_id(buf, &used, sizeof buf, nullptr), -1);
    EXPECT_EQ(used, 0u);
}
