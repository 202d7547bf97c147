// Air header: layout, votes, CRC-8, sync search and the stream builder with its pilots.
#include "air/air_header.h"
#include "air/air_stream.h"
#include "air/mode_word.h"
#include "frame/checksum.h"

#include <gtest/gtest.h>

#include <vector>

using namespace movra_modem_internal;

namespace {

std::vector<uint8_t> header_for(uint16_t word, size_t length)
{
    std::vector<uint8_t> h(HEADER_SYMBOLS);
    // The helper checks that the write succeeds, so every test starts from a valid 43-symbol
    // header.
    EXPECT_EQ(write_air_header(word, length, h.data(), h.size()), 0);
    return h;
}

} // namespace

TEST(AirHeader, SyncSymbols)
{
    EXPECT_EQ(sync_symbol(0), 18u);
    EXPECT_EQ(sync_symbol(1), 16u);
    EXPECT_EQ(movra_modem_sync_symbol(14), 18u);
    EXPECT_EQ(movra_modem_sync_symbol(15), 16u);
}

TEST(AirHeader, Layout)
{
    // Mode 0x2011 splits into the nibbles 2, 0, 1, 1. The length nibbles are the CRC's high
    // nibble, then 1, 2, 3 for length 0x123. Each group is written three times, and the CRC's low
    // nibble fills positions 40 to 42.
    std::vector<uint8_t> h = header_for(0x2011, 0x123);
    uint8_t crc = header_crc8(0x2011, 0x123);
    for (unsigned i = 0; i < 16; ++i)
        EXPECT_EQ(h[i], sync_symbol(i));
    const uint8_t mode[4] = {2, 0, 1, 1};
    const uint8_t len[4] = {(uint8_t)(crc >> 4), 1, 2, 3};
    for (int copy = 0; copy < 3; ++copy)
        for (int k = 0; k < 4; ++k) {
            EXPECT_EQ(h[16 + 4 * copy + k], mode[k]);
            EXPECT_EQ(h[28 + 4 * copy + k], len[k]);
        }
    for (int copy = 0; copy < 3; ++copy)
        EXPECT_EQ(h[40 + copy], crc & 0xF);
    EXPECT_EQ(header_length(h.data()), 0x123u);
    EXPECT_EQ(header_check_crc(h.data(), 0x2011, 0x123), 1);
    // A change to either the mode or the length must make the stored CRC fail.
    EXPECT_EQ(header_check_crc(h.data(), 0x2012, 0x123), 0);
    EXPECT_EQ(header_check_crc(h.data(), 0x2011, 0x124), 0);
    std::vector<uint8_t> small(42);
    // A 42-symbol buffer is one short of the 43-symbol header, so the write returns -7.
    EXPECT_EQ(write_air_header(0x2011, 1, small.data(), small.size()), -7);
}

TEST(AirHeader, CrcCoversModeAndLength)
{
    // The CRC runs over four bytes: the mode word high byte first, then the length high byte
    // first.
    const uint8_t bytes[4] = {0x20, 0x11, 0x01, 0x23};
    EXPECT_EQ(header_crc8(0x2011, 0x123), crc8(bytes, 4));
    // Lengths 0x1123 and 0x123 give the same CRC, so bits above the low 12 are ignored.
    EXPECT_EQ(header_crc8(0x2011, 0x1123), header_crc8(0x2011, 0x123)); // 12 bits only
}

TEST(AirHeader, VotesSurviveOneBadCopyPerNibble)
{
    std::vector<uint8_t> h = header_for(0x2011, 100);
    // One wrong copy of every nibble, spread over the three copies.
    for (int k = 0; k < 4; ++k) {
        // k % 3 and (k + 1) % 3 place each nibble's one bad copy in a different copy row. The
        // other two copies still agree, so the majority wins.
        h[16 + 4 * (k % 3) + k] ^= 0x5;
        h[28 + 4 * ((k + 1) % 3) + k] ^= 0x9;
    }
    // This spoils the second of the three CRC-low copies, and the vote still recovers it.
    h[41] ^= 0x3;
    uint16_t word = 0;
    ASSERT_EQ(header_mode_vote(h.data() + 16, &word), 1);
    EXPECT_EQ(word, 0x2011);
    EXPECT_EQ(header_mode_vote_lenient(h.data() + 16), 0x2011);
    EXPECT_EQ(header_length(h.data()), 100u);
    EXPECT_EQ(header_check_crc(h.data(), 0x2011, 100), 1);
}

TEST(AirHeader, TwoDifferentBadCopiesFailTheStrictVote)
{
    std::vector<uint8_t> h = header_for(0x2011, 100);
    // After these two writes, all three copies of nibble 1 differ, so there is no majority.
    h[16 + 4 + 1] = 7; // second copy of nibble 1
    h[16 + 8 + 1] = 9; // third copy of nibble 1
    uint16_t word = 0xBEEF;
    EXPECT_EQ(header_mode_vote(h.data() + 16, &word), 0);
    // A failed strict vote leaves the output word untouched.
    EXPECT_EQ(word, 0xBEEF);
    EXPECT_EQ(header_mode_vote_lenient(h.data() + 16), 0x2011); // first copy wins
    h[16 + 1] = 5;
    // When every copy differs, the lenient vote takes the first copy, so setting it to 5 yields
    // 0x2511.
    EXPECT_EQ(header_mode_vote_lenient(h.data() + 16), 0x2511);
}

TEST(AirHeader, ReservedBitFailsTheStrictVote)
{
    std::vector<uint8_t> h = header_for(0x3011, 100);
    uint16_t word = 0;
    // The strict vote rejects 0x3011, while the plain nibble vote below accepts the same symbols.
    EXPECT_EQ(header_mode_vote(h.data() + 16, &word), 0);
    EXPECT_EQ(vote_nibbles4(h.data() + 16, &word), 1);
    EXPECT_EQ(word, 0x3011);
}

TEST(AirHeader, VotesUseOnlyTheLowNibble)
{
    // Only the low nibbles are compared: 0x13 and 0x23 both carry 3, which gives two votes out of
    // three.
    const uint8_t three[3] = {0x13, 0x23, 0x05};
    unsigned v = 0;
    ASSERT_EQ(vote_nibble1(three, &v), 1);
    EXPECT_EQ(v, 3u);
    const uint8_t differ[3] = {1, 2, 3};
    EXPECT_EQ(vote_nibble1(differ, &v), 0);
}

TEST(AirHeader, ZeroLengthFailsTheCrcCheck)
{
    std::vector<uint8_t> h = header_for(0x2011, 0);
    // A zero length fails the check even with its own correctly written CRC.
    EXPECT_EQ(header_check_crc(h.data(), 0x2011, 0), 0);
}

TEST(AirHeader, FindSync)
{
    std::vector<uint8_t> stream(60, 3);
    std::vector<uint8_t> h = header_for(0x2011, 5);
    std::copy(h.begin(), h.end(), stream.begin() + 7);
    EXPECT_EQ(find_sync(stream.data(), stream.size()), 7);
    // The header was copied to index 7, so its sync occupies 7 to 22. Three wrong symbols (7, 12,
    // 20) are still accepted, and a fourth makes the search fail.
    stream[7] = 0;
    stream[12] = 0;
    stream[20] = 0;
    EXPECT_EQ(find_sync(stream.data(), stream.size()), 7); // three wrong
    stream[21] = 0;
    EXPECT_EQ(find_sync(stream.data(), stream.size()), -1); // four wrong
    // With 15 symbols, a full 16-symbol sync cannot fit.
    EXPECT_EQ(find_sync(stream.data(), 15), -1);
    EXPECT_EQ(find_sync(nullptr, 100), -1);

    // Two equally good candidates: the earlier wins.
    std::vector<uint8_t> twice(40, 0);
    for (unsigned i = 0; i < 16; ++i) {
        twice[2 + i] = (uint8_t)sync_symbol(i);
        twice[20 + i] = (uint8_t)sync_symbol(i);
    }
    // Each copy gets the same single error, so both candidates score equally.
    twice[2] = 1;
    twice[20] = 1;
    EXPECT_EQ(find_sync(twice.data(), twice.size()), 2);
}

TEST(AirStream, PilotCounts)
{
    struct Case { size_t n, with; };
    // A pilot pair follows every full block of 16. 16 gives 18, 15 gives 15 and 17 gives 19. 8464
    // is 529 full blocks, so it gives 8464 + 1058 = 9522.
    const Case cases[] = {{16, 18}, {15, 15}, {17, 19}, {32, 36}, {0, 0}, {8464, 9522}};
    for (const Case &c : cases)
        EXPECT_EQ(payload_symbols_with_pilots(c.n, nullptr), c.with) << c.n;
    // 43 header symbols plus 9522 add up to the largest air stream.
    EXPECT_EQ(HEADER_SYMBOLS + payload_symbols_with_pilots(8464, nullptr), MAX_AIR_SYMBOLS);
}

TEST(AirStream, BuildPlacesPilotsAfterEveryFullBlock)
{
    const uint8_t mode[4] = {1, 0, 2, 3}; // band 3: markers 32 (low) and 34 (high)
    std::vector<uint8_t> payload(33);
    for (size_t i = 0; i < payload.size(); ++i)
        payload[i] = (uint8_t)i;
    std::vector<uint8_t> out(200);
    size_t count = 0;
    ASSERT_EQ(build_air_symbols(payload.data(), 33, 20, mode, out.data(), out.size(), &count), 0);
    // 33 payload symbols hold two full blocks, so four pilots are added: 33 + 4 = 37 after the 43
    // header symbols.
    ASSERT_EQ(count, 43u + 37u);
    EXPECT_EQ(header_length(out.data()), 20u);
    EXPECT_EQ(out[43 + 15], 15);
    // The high marker (34) comes first, then the low marker (32).
    EXPECT_EQ(out[43 + 16], 34);
    EXPECT_EQ(out[43 + 17], 32);
    EXPECT_EQ(out[43 + 18], 16);
    EXPECT_EQ(out[43 + 34], 34);
    EXPECT_EQ(out[43 + 35], 32);
    // Payload value 32 here equals the low marker's symbol, so position alone tells it apart.
    EXPECT_EQ(out[43 + 36], 32); // the 33rd payload symbol, after the second pilot pair

    // Exactly 32 payload symbols end with a pilot pair too.
    ASSERT_EQ(build_air_symbols(payload.data(), 32, 20, mode, out.data(), out.size(), &count), 0);
    EXPECT_EQ(count, 43u + 36u);
}

TEST(AirStream, BuildFaults)
{
    const uint8_t good[4] = {1, 1, 1, 0}, slow_band0_fast[4] = {1, 0, 5, 0};
    uint8_t payload[20] = {0}, out[100];
    size_t count = 0;
    EXPECT_EQ(build_air_symbols(nullptr, 20, 5, good, out, 100, &count), -1);
    EXPECT_EQ(build_air_symbols(payload, 0, 5, good, out, 100, &count), -1);
    EXPECT_EQ(build_air_symbols(payload, 20, 0, good, out, 100, &count), -1);
    // A null payload, an empty payload, length 0 and length 1057 all fail with -1.
    EXPECT_EQ(build_air_symbols(payload, 20, 1057, good, out, 100, &count), -1);
    // Speed 5 in band 0 is the one mode-level refusal here, with -2.
    EXPECT_EQ(build_air_symbols(payload, 20, 5, slow_band0_fast, out, 100, &count), -2);
    EXPECT_EQ(build_air_symbols(payload, 20, 5, good, out, 42, &count), -7);
    // 20 payload symbols plus one pilot pair need 43 + 22 = 65 slots. Both 42 and 59 are too few,
    // so both return -7.
    EXPECT_EQ(build_air_symbols(payload, 20, 5, good, out, 43 + 16, &count), -7);
    EXPECT_EQ(build_air_symbols(payload, 20, 5, good, out, 43 + 22, &count), 0);
    EXPECT_EQ(count, 65u);
}
