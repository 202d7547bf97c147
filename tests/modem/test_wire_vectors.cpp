// Fixed on-air vectors: the exact bytes of a byte frame, the exact payload symbols of every FEC
// kind and an air stream with its header and pilots. Round trips cannot see a field written in
// the wrong place or a bit order reversed on both sides; these values were worked out from the
// wire tables by hand-written reference code, so any such change breaks them.
#include "air/air_header.h"
#include "air/air_stream.h"
#include "fec/fec_frame.h"
#include "fec/interleaver.h"
#include "frame/byte_frame.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

using namespace movra_modem_internal;

namespace {

typedef std::vector<uint8_t> Symbols;

const uint8_t SMALL_FRAME[3] = {0xA5, 0x00, 0xFF};

Symbols encode(unsigned kind, unsigned band)
{
    Symbols s(MAX_PAYLOAD_SYMBOLS);
    size_t n = 0;
    EXPECT_EQ(fec_encode_payload(kind, band, SMALL_FRAME, sizeof SMALL_FRAME, s.data(), s.size(),
                                 &n),
              0);
    s.resize(n);
    return s;
}

} // namespace

// A relayed command to a pattern: every field of both headers is non-zero somewhere.
TEST(WireVectors, ByteFrameBytes)
{
    movra_modem_route_t r;
    std::memset(&r, 0, sizeof r);
    const uint8_t id[8] = {0x10, 0x20, 0x30, 0x40, 0x50, 0x60, 0x70, 0x81};
    r.version = 1;
    std::memcpy(r.id, id, sizeof id);
    r.hop_count = 2;
    r.hop_limit = 8;
    r.relay = 2;
    r.dest_kind = MOVRA_MODEM_ADDR_PATTERN;
    std::strcpy(r.path[0], "R1K");
    std::strcpy(r.path[1], "UA9ABC");
    r.path_count = 2;
    std::strcpy(r.transmitter, "UA9ABC");
    std::strcpy(r.destination, "UA#*");

    movra_modem_message_t m;
    std::memset(&m, 0, sizeof m);
    m.version = 1;
    m.msg_class = 2;
    m.dlg = 1;
    m.text_format = 2;
    m.spare = 9;
    m.to_kind = MOVRA_MODEM_ADDR_PATTERN;
    std::strcpy(m.from, "DL1ABC");
    std::strcpy(m.to, "UA#*");
    const uint8_t binary[3] = {0x01, 0x01, 0x05};
    m.binary = binary;
    m.binary_len = sizeof binary;
    uint8_t text[8];
    size_t text_len = 0;
    ASSERT_EQ(movra_modem_text_encode(2, "CQ 73", text, sizeof text, &text_len), 0);
    m.text = text;
    m.text_len = text_len;

    const Symbols expected = {
        37, 16, 1, 2, 3, 4, 5, 6, 7, 8, 16, 32, 136, 64, 2, 3, 82, 49, 75, 6, 85, 65, 57, 65, 66,
        67, 6, 85, 65, 57, 65, 66, 67, 4, 85, 65, 35, 42, 25, 146, 0, 0, 1, 6, 68, 76, 49, 65, 66,
        67, 4, 85, 65, 35, 42, 3, 1, 1, 5, 4, 13, 16, 34, 120};
    uint8_t frame[MOVRA_MODEM_MAX_FRAME_BYTES];
    size_t frame_len = 0;
    ASSERT_EQ(frame_pack(&r, &m, frame, sizeof frame, &frame_len), 0);
    EXPECT_EQ(Symbols(frame, frame + frame_len), expected);

    movra_modem_route_t back_route;
    movra_modem_message_t back_message;
    ASSERT_EQ(frame_unpack(expected.data(), expected.size(), &back_route, &back_message, nullptr),
              0);
    EXPECT_EQ(back_route.hop_count, 2);
    EXPECT_EQ(back_route.relay, 2);
    EXPECT_STREQ(back_route.path[1], "UA9ABC");
    EXPECT_EQ(back_message.spare, 9);
    EXPECT_EQ(back_message.dlg, 1);
}

// The frame A5 00 FF in bands 0 and 3 (4- and 5-bit symbols), interleaved as sent.
TEST(WireVectors, PayloadSymbolsOfEveryKind)
{
    struct Row { unsigned band, kind; Symbols symbols; };
    const Row rows[] = {
        {0, 0, {10, 4, 15, 5, 0, 15, 0, 0, 8, 0}},
        {0, 1, {10, 0, 8, 0, 0, 15, 0, 10, 15, 8, 1, 0, 10, 0, 0, 7, 0, 5, 14, 4}},
        {0, 2, {10, 4, 15, 0, 0, 0, 14, 0, 11, 4, 0, 11, 0, 3, 8, 0, 14, 5, 9, 15, 13, 0}},
        {0, 3, {10, 9, 15, 1, 0, 0, 4, 0, 8, 4, 0, 8, 0, 4, 8, 4, 10, 5, 15, 15, 15, 0}},
        {0, 4, {10, 1, 8, 0, 2, 15, 9, 6, 15, 0, 3, 0, 10, 0, 0, 13, 0, 5, 15, 4}},
        {0, 5, {10, 15, 0, 11, 15, 15, 0, 0, 0, 0, 0, 0, 8, 4, 11, 8, 15, 12, 14, 5, 12, 0, 14,
                10, 8, 14, 3, 0, 7, 8}},
        {0, 6, {10, 14, 0, 15, 15, 0, 8, 1, 0, 15, 1, 6, 9, 12, 12, 1, 12, 15, 4, 0, 14, 5, 0, 0,
                12, 15, 0, 4, 15, 0, 12, 14, 0, 15, 4, 8, 7, 0, 2, 15}},
        {3, 0, {20, 1, 0, 0, 31, 20, 0, 15}},
        {3, 1, {20, 24, 0, 23, 31, 2, 0, 0, 27, 20, 7, 15, 16, 1, 0, 0}},
        {3, 2, {20, 9, 31, 16, 29, 20, 7, 1, 0, 15, 0, 12, 0, 0, 18, 15, 6, 0}},
        {3, 3, {20, 31, 31, 20, 21, 20, 9, 1, 0, 1, 0, 0, 0, 0, 4, 15, 15, 0}},
        {3, 4, {20, 24, 0, 31, 31, 8, 0, 16, 6, 20, 16, 15, 27, 1, 4, 0}},
        {3, 5, {20, 30, 0, 15, 31, 1, 0, 0, 1, 14, 16, 0, 17, 20, 20, 15, 24, 1, 30, 0, 29, 3, 31,
                3}},
        {3, 6, {20, 28, 0, 24, 17, 0, 7, 1, 24, 28, 25, 24, 31, 31, 15, 31, 29, 15, 15, 26, 2, 15,
                0, 0, 3, 4, 2, 20, 0, 0, 6, 16}},
    };
    for (const Row &r : rows)
        EXPECT_EQ(encode(r.kind, r.band), r.symbols) << "band " << r.band << " kind " << r.kind;
}

// RS_4_2, speed 3, band 4: header in band 0, then exactly one full block and its two pilots.
TEST(WireVectors, AirStream)
{
    const Symbols payload = encode(MOVRA_MODEM_FEC_RS_4_2, 4);
    const uint8_t mode[4] = {1, 1, 3, 4};
    Symbols air(MAX_AIR_SYMBOLS);
    size_t count = 0;
    ASSERT_EQ(build_air_symbols(payload.data(), payload.size(), sizeof SMALL_FRAME, mode,
                                air.data(), air.size(), &count),
              0);
    air.resize(count);
    const Symbols expected = {
        18, 16, 18, 16, 18, 16, 18, 16, 18, 16, 18, 16, 18, 16, 18, 16, // sync
        6, 4, 1, 1, 6, 4, 1, 1, 6, 4, 1, 1,                             // mode word 0x6411
        12, 0, 0, 3, 12, 0, 0, 3, 12, 0, 0, 3,                          // CRC-8 high, L = 3
        13, 13, 13,                                                     // CRC-8 low
        41, 20, 3, 34, 33, 24, 0, 0, 8, 16, 32, 63, 14, 0, 0, 0,        // payload
        66, 64};                                                        // pilots
    EXPECT_EQ(air, expected);
    EXPECT_EQ(header_crc8(0x6411, 3), 0xCD);
}
