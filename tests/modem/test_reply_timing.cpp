// Reply delays, chances and offsets stay in their ranges and depend only on their inputs.
#include "frame/checksum.h"
#include "movra_modem.h"
#include "text/reply_timing.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

using namespace movra_modem_internal;

// reply_hash is the CRC-16 CCITT of the 8-byte id, then the callsign bytes, then the two byte
// arguments in that order. Only the first 64 callsign bytes count, and a null callsign adds
// nothing.
TEST(ReplyTiming, HashCoversIdCallsignAndTwoBytes)
{
    const uint8_t id[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    uint8_t buf[8 + 3 + 2];
    std::memcpy(buf, id, 8);
    std::memcpy(buf + 8, "UA3", 3);
    buf[11] = 7;
    buf[12] = 165;
    EXPECT_EQ(reply_hash(id, "UA3", 7, 165), crc16_ccitt(buf, sizeof buf));
    // Only the first 64 callsign bytes count.
    const std::string a = std::string(64, 'A') + "X", b = std::string(64, 'A') + "Y";
    EXPECT_EQ(reply_hash(id, a.c_str(), 0, 0), reply_hash(id, b.c_str(), 0, 0));
    uint8_t idonly[10];
    std::memcpy(idonly, id, 8);
    idonly[8] = 1;
    idonly[9] = 2;
    EXPECT_EQ(reply_hash(id, nullptr, 1, 2), crc16_ccitt(idonly, sizeof idonly));
}

TEST(ReplyTiming, DelayAndChanceRanges)
{
    uint8_t id[8] = {};
    // 2000 ids differing in their first two bytes all give delays of 50..2000 ms. A percentage of
    // 100 or more always answers 1, and 0 always answers 0.
    for (int i = 0; i < 2000; ++i) {
        id[0] = (uint8_t)i;
        id[1] = (uint8_t)(i >> 8);
        const uint32_t d = movra_modem_reply_delay_ms(id, "UA9ABC", (uint8_t)i);
        EXPECT_GE(d, 50u);
        EXPECT_LE(d, 2000u);
        EXPECT_EQ(movra_modem_reply_chance(id, "UA9ABC", 1, 100), 1);
        EXPECT_EQ(movra_modem_reply_chance(id, "UA9ABC", 1, 255), 1);
        EXPECT_EQ(movra_modem_reply_chance(id, "UA9ABC", 1, 0), 0);
    }
    // A null id gives the minimum delay of 50 ms and a chance of 0.
    EXPECT_EQ(movra_modem_reply_delay_ms(nullptr, "UA9ABC", 1), 50u);
    EXPECT_EQ(movra_modem_reply_chance(nullptr, "UA9ABC", 1, 100), 0);
    const uint8_t fixed[8] = {9, 9, 9, 9, 9, 9, 9, 9};
    // The chance is 1 exactly when h % 100 is below the percentage, so h % 100 + 1 passes and h %
    // 100 fails.
    const uint16_t h = reply_hash(fixed, "R1K", 3, 165);
    EXPECT_EQ(movra_modem_reply_chance(fixed, "R1K", 3, (uint8_t)(h % 100 + 1)), 1);
    EXPECT_EQ(movra_modem_reply_chance(fixed, "R1K", 3, (uint8_t)(h % 100)), 0);
}

TEST(ReplyTiming, OffsetStaysInsideTheWindow)
{
    const uint8_t id[8] = {0xDE, 0xAD, 0xBE, 0xEF, 0, 1, 2, 3};
    // The offset never falls below 500 ms. A null id or callsign, a spread of 0 or 1 left after
    // the reserve (1500 - 1000 - 500 = 0), or a reserve larger than the window all give exactly
    // 500.
    EXPECT_EQ(movra_modem_reply_offset_ms(nullptr, "UA3", 10000, 0), 500u);
    EXPECT_EQ(movra_modem_reply_offset_ms(id, nullptr, 10000, 0), 500u);
    EXPECT_EQ(movra_modem_reply_offset_ms(id, "UA3", 1500, 1000), 500u);
    EXPECT_EQ(movra_modem_reply_offset_ms(id, "UA3", 1501, 1000), 500u);  // spread of 1
    // A reserve near the 32-bit limit must not wrap into a huge spread.
    EXPECT_EQ(movra_modem_reply_offset_ms(id, "UA3", 1000, 0xFFFFFFFFu), 500u);
    EXPECT_EQ(movra_modem_reply_offset_ms(id, "UA3", 0xFFFFFFFFu, 0xFFFFFF00u), 500u);
    // With a reserve of 50, every window from 600 to 4999 in steps of 97 yields an offset between
    // 500 and window - 51.
    for (uint32_t window = 600; window < 5000; window += 97) {
        const uint32_t off = movra_modem_reply_offset_ms(id, "UA3", window, 50);
        EXPECT_GE(off, 500u);
        EXPECT_LE(off, window - 50 - 1);
    }
    // With the full window and no reserve, the offset is 500 plus the CRC of the id and callsign
    // alone, without the two extra bytes that reply_hash adds, taken modulo the window minus 500.
    const uint32_t big = movra_modem_reply_offset_ms(id, "UA3", 0xFFFFFFFFu, 0);
    uint8_t buf[11];
    std::memcpy(buf, id, 8);
    std::memcpy(buf + 8, "UA3", 3);
    EXPECT_EQ(big, 500u + crc16_ccitt(buf, sizeof buf) % (0xFFFFFFFFu - 500u));
}

TEST(ReplyTiming, Crc8String)
{
    // The nine-digit check string must give 0xF4, and both an empty string and null give 0.
    EXPECT_EQ(movra_modem_crc8_string("123456789"), 0xF4);
    EXPECT_EQ(movra_modem_crc8_string(""), 0);
    EXPECT_EQ(movra_modem_crc8_string(nullptr), 0);
}
