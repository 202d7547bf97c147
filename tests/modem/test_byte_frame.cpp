// Route header, message header and whole byte frames: limits, reserved fields and bounds.
#include "frame/bit_io.h"
#include "frame/byte_frame.h"
#include "frame/frame_address.h"
#include "support_frames.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

using namespace movra_modem_internal;

namespace {

typedef std::vector<uint8_t> Bytes;

// Raw values for each message-header field. They are written without checks, so the tests can
// build headers that message_pack would refuse; the defaults give a valid version-1 header.
struct HeaderBits {
    unsigned version = 1, msg_class = 0, dlg = 0, text_format = 0, reserved_a = 0, spare = 0,
             flags = 0, reserved_b = 0, reserved_c = 0, reserved_d = 0, reserved_e = 0,
             to_kind = 0;
};

/* A received message: header bits as given, then "UA3" to "R1K", binary and text. */
Bytes raw_message(const HeaderBits &h, const Bytes &binary_and_text = {0, 0})
{
    // The five header bytes start zeroed. The fields are then written MSB first with widths
    // 4+2+2+2+1+4+8+3+3+1+8+2 = 40 bits, which fill the five bytes exactly.
    Bytes out(5, 0);
    bit_writer_t w = {out.data(), out.size(), 0};
    const unsigned fields[][2] = {{h.version, 4},    {h.msg_class, 2},  {h.dlg, 2},
                                  {h.text_format, 2}, {h.reserved_a, 1}, {h.spare, 4},
                                  {h.flags, 8},      {h.reserved_b, 3}, {h.reserved_c, 3},
                                  {h.reserved_d, 1}, {h.reserved_e, 8}, {h.to_kind, 2}};
    for (const auto &f : fields)
        bit_writer_put(&w, f[0], f[1]);
    // Each address is a length byte followed by its characters. The default tail {0, 0} gives a
    // zero-length binary and a zero-length text.
    const Bytes body = {3, 'U', 'A', '3', 3, 'R', '1', 'K'};
    out.insert(out.end(), body.begin(), body.end());
    out.insert(out.end(), binary_and_text.begin(), binary_and_text.end());
    return out;
}

int unpack_message(const Bytes &m, movra_modem_message_t *msg)
{
    // The buffer size is passed both as the data length and as the declared message length, so the
    // whole buffer is the message.
    return message_unpack(m.data(), m.size(), m.size(), msg, nullptr);
}

Bytes pack_route(const movra_modem_route_t &r)
{
    // A pack failure is recorded as a test failure but does not stop the caller.
    uint8_t buf[512];
    size_t len = 0;
    EXPECT_EQ(route_header_pack(&r, buf, sizeof buf, &len), 0);
    return Bytes(buf, buf + len);
}

} // namespace

TEST(ByteFrame, BitWriterAndReader)
{
    uint8_t buf[2] = {0xFF, 0xFF};
    bit_writer_t w = {buf, 2, 0};
    // Writing replaces the 0xFF bits: 101 followed by five zeros gives 0xA0.
    ASSERT_EQ(bit_writer_put(&w, 0x5, 3), 0);  // 101
    ASSERT_EQ(bit_writer_put(&w, 0, 5), 0);
    ASSERT_EQ(bit_writer_put(&w, 0xAB, 8), 0);
    EXPECT_EQ(buf[0], 0xA0);
    EXPECT_EQ(buf[1], 0xAB);
    // All 16 bits are used, so one more bit fails with -7.
    EXPECT_EQ(bit_writer_put(&w, 1, 1), -7);
    bit_reader_t r = {buf, 2, 0};
    EXPECT_EQ(bit_reader_get(&r, 3), 5u);
    // A 13-bit read from bit 3 takes the five zero bits and then 0xAB.
    EXPECT_EQ(bit_reader_get(&r, 13), 0xABu);
    EXPECT_EQ(bit_reader_get(&r, 4), 0u);  // past the end reads zeros
    // The position moves past the end even when zeros are returned.
    EXPECT_EQ(r.bit_pos, 20u);
}

TEST(ByteFrame, SmallestBroadcastRouteIs23Bytes)
{
    movra_modem_route_t r = sample_route("UA3AB", "*", MOVRA_MODEM_ADDR_BROADCAST);
    const Bytes h = pack_route(r);
    // The first byte is L, the length of what follows it: 22 for a 23-byte header.
    ASSERT_EQ(h.size(), 23u);
    EXPECT_EQ(h[0], 22);
    EXPECT_EQ(h[1] >> 4, 1);  // version in the top nibble
    movra_modem_route_t back;
    size_t hl = 0;
    ASSERT_EQ(route_header_unpack(h.data(), h.size(), &back, &hl), 0);
    EXPECT_EQ(hl, 23u);
    EXPECT_STREQ(back.transmitter, "UA3AB");
    EXPECT_STREQ(back.destination, "*");
    EXPECT_EQ(back.dest_kind, 2);
    EXPECT_EQ(back.hop_limit, 8);
    EXPECT_EQ(back.relay, 1);
    EXPECT_EQ(std::memcmp(back.id, r.id, 8), 0);
}

TEST(ByteFrame, HopLimits)
{
    movra_modem_route_t r = sample_route("UA3AB", "R1K", 0);
    // hop_count may equal hop_limit but not exceed it: 8 packs, and 9 is refused with -2.
    r.hop_count = 8;
    Bytes h = pack_route(r);
    r.hop_count = 9;
    uint8_t buf[512];
    size_t len = 0;
    EXPECT_EQ(route_header_pack(&r, buf, sizeof buf, &len), -2);
    // hop_count sits in bits 76-83: the low nibble of byte 1+9 and the high one of byte 1+10.
    h[1 + 9] = (uint8_t)((h[1 + 9] & 0xF0) | 0x0);
    h[1 + 10] = (uint8_t)((h[1 + 10] & 0x0F) | 0x90);  // hop_count 9 > hop_limit 8
    movra_modem_route_t back;
    // On receipt, a count above the limit is malformed (-5) rather than refused as input (-2).
    EXPECT_EQ(route_header_unpack(h.data(), h.size(), &back, nullptr), -5);
}

TEST(ByteFrame, PathLimits)
{
    movra_modem_route_t r = sample_route("UA3AB", "R1K", 0);
    // Sixteen short entries is the largest path accepted, and all of them survive the round trip.
    for (int i = 0; i < 16; ++i)
        std::snprintf(r.path[i], sizeof r.path[i], "R%dA", i);
    r.path_count = 16;
    const Bytes h = pack_route(r);
    movra_modem_route_t back;
    ASSERT_EQ(route_header_unpack(h.data(), h.size(), &back, nullptr), 0);
    EXPECT_EQ(back.path_count, 16);
    EXPECT_STREQ(back.path[15], "R15A");

    uint8_t buf[512];
    size_t len = 0;
    r.path_count = 17;
    EXPECT_EQ(route_header_pack(&r, buf, sizeof buf, &len), -2);

    movra_modem_route_t four = sample_route("UA3AB", "R1K", 0);
    for (int i = 0; i < 5; ++i)
        std::memset(four.path[i], 'A' + i, 32);
    four.path_count = 4;
    EXPECT_EQ(route_header_pack(&four, buf, sizeof buf, &len), 0);
    four.path_count = 5;
    EXPECT_EQ(route_header_pack(&four, buf, sizeof buf, &len), -2);  // 160 > 128 bytes

    r.path_count = 1;
    // A lower-case path entry is refused with -2.
    std::strcpy(r.path[0], "bad");
    EXPECT_EQ(route_header_pack(&r, buf, sizeof buf, &len), -2);
}

TEST(ByteFrame, RouteRecordChecks)
{
    uint8_t buf[512];
    size_t len = 0;
    struct Case {
        const char *name;
        void (*edit)(movra_modem_route_t *);
        int rc;
    };
    // Out-of-range relay and destination kinds give -1. Version, reserved bits and bad addresses
    // give -2, and reserved2 gives -8.
    const Case cases[] = {
        {"version", [](movra_modem_route_t *r) { r->version = 2; }, -2},
        {"reserved", [](movra_modem_route_t *r) { r->reserved = 1; }, -2},
        {"relay", [](movra_modem_route_t *r) { r->relay = 3; }, -1},
        {"dest kind", [](movra_modem_route_t *r) { r->dest_kind = 3; }, -1},
        {"transmitter", [](movra_modem_route_t *r) { std::strcpy(r->transmitter, "*"); }, -2},
        {"destination", [](movra_modem_route_t *r) { std::strcpy(r->destination, "UA*"); }, -2},
        {"reserved2", [](movra_modem_route_t *r) { r->reserved2 = 1; }, -8},
    };
    for (const Case &c : cases) {
        movra_modem_route_t r = sample_route("UA3AB", "R1K", 0);
        c.edit(&r);
        EXPECT_EQ(route_header_pack(&r, buf, sizeof buf, &len), c.rc) << c.name;
    }
    movra_modem_route_t r = sample_route("UA3AB", "R1K", 0);
    // A 10-byte buffer is too small for the header (-7). A null route is an argument error (-1).
    EXPECT_EQ(route_header_pack(&r, buf, 10, &len), -7);
    EXPECT_EQ(route_header_pack(nullptr, buf, sizeof buf, &len), -1);
}

TEST(ByteFrame, ReceivedReserved2IsUnsupported)
{
    Bytes h = pack_route(sample_route("UA3AB", "R1K", 0));
    h[1 + 11] |= 0x01;  // bits 94-95 are the low two bits of block byte 11
    movra_modem_route_t back;
    EXPECT_EQ(route_header_unpack(h.data(), h.size(), &back, nullptr), -8);
}

TEST(ByteFrame, RouteHeaderParsesOnlyInsideItsLength)
{
    const Bytes h = pack_route(sample_route("UA3AB", "R1K", 0));
    // Extra bytes inside L after the destination are skipped.
    Bytes padded = h;
    // L grows by 3 to cover the padding, so the reported length includes it and the destination
    // still parses.
    padded.insert(padded.end(), {0xEE, 0xEE, 0xEE});
    padded[0] = (uint8_t)(padded[0] + 3);
    movra_modem_route_t back;
    size_t hl = 0;
    ASSERT_EQ(route_header_unpack(padded.data(), padded.size(), &back, &hl), 0);
    EXPECT_EQ(hl, h.size() + 3);
    EXPECT_STREQ(back.destination, "R1K");

    // An L one byte short leaves the destination reaching past it: malformed, even though
    // the following bytes (the message) are there to be read.
    Bytes cut = h;
    cut[0] = (uint8_t)(cut[0] - 1);
    EXPECT_EQ(route_header_unpack(cut.data(), cut.size(), &back, nullptr), -5);

    struct Case {
        const char *name;
        Bytes data;
    };
    Bytes big_l = h;
    big_l[0] = 0xC1;  // 321 needs two bytes: 0xC1 0x02
    big_l.insert(big_l.begin() + 1, 0x02);
    big_l.resize(400, 0);
    // All are malformed (-5): a 12-byte L over zeroed fields, a header one byte short of its L, L
    // = 321 (0xC1 gives 65, plus 2 × 128), and a ten-byte varint that overflows.
    const Case cases[] = {
        {"L 12", {12, 0x10, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {"L past the data", Bytes(h.begin(), h.end() - 1)},
        {"L above 320", big_l},
        {"huge L", {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x01}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(route_header_unpack(c.data.data(), c.data.size(), &back, nullptr), -5)
            << c.name;
    const uint8_t none = 0;
    // Empty input is malformed (-5), while a null pointer is an argument error (-1).
    EXPECT_EQ(route_header_unpack(&none, 0, &back, nullptr), -5);
    EXPECT_EQ(route_header_unpack(nullptr, 0, &back, nullptr), -1);
}

TEST(ByteFrame, AddressKinds)
{
    struct Case {
        const char *text;
        uint8_t kind;
        bool valid;
    };
    // Kind 2 takes only "" or "*". Kind 0 needs a non-empty upper-case callsign without "*". Kind
    // 1 takes patterns, plain callsigns and "*" but not "". Kind 3 never passes.
    const Case cases[] = {
        {"", 2, true},      {"*", 2, true},     {"UA3", 2, false}, {"**", 2, false},
        {"*", 0, false},    {"UA3", 0, true},   {"ua3", 0, false}, {"", 0, false},
        {"UA#*", 1, true},  {"UA3", 1, true},   {"*", 1, true},    {"", 1, false},
        {"UA3", 3, false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(address_valid(c.text, c.kind), c.valid) << c.text << " kind " << int(c.kind);
    EXPECT_FALSE(address_valid(nullptr, 2));
    const std::string cyr32 = cyrillic_callsign(32);  // 64 bytes: still a callsign
    EXPECT_TRUE(address_valid(cyr32.c_str(), 0));
}

TEST(ByteFrame, MessageRoundTrip)
{
    movra_modem_message_t m = sample_message("UA3AB", "R1K", 0);
    const uint8_t bin[3] = {1, 2, 3};
    const uint8_t text[4] = {'H', 'I', '!', 0};
    m.msg_class = 2;
    m.dlg = 3;
    m.text_format = 1;
    m.spare = 9;
    m.binary = bin;
    m.binary_len = 3;
    m.text = text;
    m.text_len = 4;
    uint8_t buf[1056];
    size_t len = 0;
    ASSERT_EQ(message_pack(&m, buf, sizeof buf, &len), 0);
    // 5 header bytes, then from (5), to (3), binary (3) and text (4), each with a one-byte length
    // in front: 6 + 4 + 4 + 5.
    EXPECT_EQ(len, 5u + 6 + 4 + 4 + 5);
    movra_modem_message_t back;
    size_t consumed = 0;
    ASSERT_EQ(message_unpack(buf, len, len, &back, &consumed), 0);
    EXPECT_EQ(consumed, len);
    EXPECT_EQ(back.msg_class, 2);
    EXPECT_EQ(back.dlg, 3);
    EXPECT_EQ(back.text_format, 1);
    EXPECT_EQ(back.spare, 9);
    EXPECT_STREQ(back.from, "UA3AB");
    EXPECT_STREQ(back.to, "R1K");
    ASSERT_EQ(back.binary_len, 3u);
    EXPECT_EQ(back.binary, buf + 5 + 6 + 4 + 1);  // points into the frame, not a copy
    ASSERT_EQ(back.text_len, 4u);
    EXPECT_EQ(std::memcmp(back.text, text, 4), 0);
    // Output one byte shorter than needed fails with -7.
    EXPECT_EQ(message_pack(&m, buf, len - 1, &len), -7);
}

TEST(ByteFrame, MessagePackChecks)
{
    static const uint8_t big[600] = {};
    struct Case {
        const char *name;
        void (*edit)(movra_modem_message_t *);
        int rc;
    };
    // Bad enumerated values, binary_len set without pointing binary at data, reserved_d and flag
    // 0x02 give -1. Over-long data and bad addresses give -2. reserved_a, reserved_b, reserved_e
    // and flag 0x04 give -8. The limits themselves pack: 256 binary bytes, 512 text bytes, a
    // broadcast to "" or "*", and a pattern.
    const Case cases[] = {
        {"version", [](movra_modem_message_t *m) { m->version = 0; }, -1},
        {"unknown flag", [](movra_modem_message_t *m) { m->flags = 0x01; }, -1},
        {"binary 257", [](movra_modem_message_t *m) { m->binary = big; m->binary_len = 257; }, -2},
        {"text 513", [](movra_modem_message_t *m) { m->text = big; m->text_len = 513; }, -2},
        {"class 4", [](movra_modem_message_t *m) { m->msg_class = 4; }, -1},
        {"spare 16", [](movra_modem_message_t *m) { m->spare = 16; }, -1},
        {"to kind 3", [](movra_modem_message_t *m) { m->to_kind = 3; }, -1},
        {"reserved_a", [](movra_modem_message_t *m) { m->reserved_a = 1; }, -8},
        {"binary pointer", [](movra_modem_message_t *m) { m->binary_len = 1; }, -1},
        {"from", [](movra_modem_message_t *m) { std::strcpy(m->from, "ua3"); }, -2},
        {"to star as callsign", [](movra_modem_message_t *m) { std::strcpy(m->to, "*"); }, -2},
        {"reserved_b", [](movra_modem_message_t *m) { m->reserved_b = 1; }, -8},
        {"reserved_e", [](movra_modem_message_t *m) { m->reserved_e = 1; }, -8},
        {"flag 0x04", [](movra_modem_message_t *m) { m->flags = 0x04; }, -8},
        {"reserved_d", [](movra_modem_message_t *m) { m->reserved_d = 1; }, -1},
        {"flag 0x02", [](movra_modem_message_t *m) { m->flags = 0x02; }, -1},
        {"binary 256", [](movra_modem_message_t *m) { m->binary = big; m->binary_len = 256; }, 0},
        {"text 512", [](movra_modem_message_t *m) { m->text = big; m->text_len = 512; }, 0},
        {"broadcast empty",
         [](movra_modem_message_t *m) { m->to_kind = 2; m->to[0] = 0; }, 0},
        {"broadcast star",
         [](movra_modem_message_t *m) { m->to_kind = 2; std::strcpy(m->to, "*"); }, 0},
        {"pattern", [](movra_modem_message_t *m) { m->to_kind = 1; std::strcpy(m->to, "UA#*"); }, 0},
    };
    for (const Case &c : cases) {
        movra_modem_message_t m = sample_message("UA3AB", "R1K", 0);
        c.edit(&m);
        uint8_t buf[1056];
        size_t len = 0;
        EXPECT_EQ(message_pack(&m, buf, sizeof buf, &len), c.rc) << c.name;
    }
}

TEST(ByteFrame, ReceivedMessageHeaderRules)
{
    struct Case {
        const char *name;
        void (*edit)(HeaderBits *);
        int rc;
    };
    // Received headers show the same split. Version 2, flags 0x02 and 0x80, reserved_d and to_kind
    // 3 are malformed (-5), while reserved_a, b, c, e and flag 0x04 give -8. A callsign is refused
    // for kind 2 but accepted for kind 1, and spare is read without complaint.
    const Case cases[] = {
        {"valid", [](HeaderBits *) {}, 0},
        {"version 2", [](HeaderBits *h) { h->version = 2; }, -5},
        {"reserved_a", [](HeaderBits *h) { h->reserved_a = 1; }, -8},
        {"flags 0x02", [](HeaderBits *h) { h->flags = 0x02; }, -5},
        {"flags 0x04", [](HeaderBits *h) { h->flags = 0x04; }, -8},
        {"flags 0x80", [](HeaderBits *h) { h->flags = 0x80; }, -5},
        {"reserved_b", [](HeaderBits *h) { h->reserved_b = 4; }, -8},
        {"reserved_c", [](HeaderBits *h) { h->reserved_c = 1; }, -8},
        {"reserved_d", [](HeaderBits *h) { h->reserved_d = 1; }, -5},
        {"reserved_e", [](HeaderBits *h) { h->reserved_e = 0x80; }, -8},
        {"to_kind 3", [](HeaderBits *h) { h->to_kind = 3; }, -5},
        {"to_kind 2 with a callsign", [](HeaderBits *h) { h->to_kind = 2; }, -5},
        {"to_kind 1 accepts a callsign", [](HeaderBits *h) { h->to_kind = 1; }, 0},
        {"spare is carried", [](HeaderBits *h) { h->spare = 15; }, 0},
    };
    for (const Case &c : cases) {
        HeaderBits h;
        c.edit(&h);
        movra_modem_message_t msg;
        EXPECT_EQ(unpack_message(raw_message(h), &msg), c.rc) << c.name;
    }
}

TEST(ByteFrame, ReceivedMessageLengths)
{
    HeaderBits h;
    movra_modem_message_t msg;
    // 0x81 0x02 is a varint of 1 + 2 × 128 = 257, one over the binary limit; the final 0 is the
    // text length.
    Bytes bin257 = {0x81, 0x02};
    bin257.resize(2 + 257, 0xAA);
    bin257.push_back(0);
    EXPECT_EQ(unpack_message(raw_message(h, bin257), &msg), -5);
    // 0x80 0x02 is 256, the largest binary accepted, followed by 256 bytes and a zero text length.
    Bytes bin256 = {0x80, 0x02};
    bin256.resize(2 + 256, 0xAA);
    bin256.push_back(0);
    EXPECT_EQ(unpack_message(raw_message(h, bin256), &msg), 0);
    EXPECT_EQ(msg.binary_len, 256u);

    struct Case {
        const char *name;
        Bytes tail;
        int rc;
    };
    // These are malformed: lengths that run past the data, an overflowing varint, a padded
    // two-byte zero, a missing text length, and 0x81 0x04 = 1 + 4 × 128 = 513 text bytes. Bytes
    // after the text are accepted.
    const Case cases[] = {
        {"text past the end", {0, 5, 'A', 'B'}, -5},
        {"binary past the end", {3, 1}, -5},
        {"huge text length", {0, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x01}, -5},
        {"padded varint", {0x80, 0x00, 0}, -5},
        {"missing text length", {0}, -5},
        {"bytes after the text", {0, 1, 'A', 'x', 'y'}, 0},
        {"text 513", [] { Bytes t = {0, 0x81, 0x04}; t.resize(3 + 513, 'A'); return t; }(), -5},
    };
    for (const Case &c : cases)
        EXPECT_EQ(unpack_message(raw_message(h, c.tail), &msg), c.rc) << c.name;

    const Bytes ok = raw_message(h);
    // The declared length must match the data. A declared length of 4 cuts the message short, and
    // data one byte shorter than declared runs out.
    EXPECT_EQ(message_unpack(ok.data(), ok.size(), 4, &msg, nullptr), -5);
    EXPECT_EQ(message_unpack(ok.data(), ok.size() - 1, ok.size(), &msg, nullptr), -5);
    Bytes long_from = raw_message(h);
    long_from[5] = 65;  // a 65-byte sender does not fit the 64-byte field
    // The 62 inserted bytes plus "UA3" make a 65-byte sender, as its length byte now says.
    long_from.insert(long_from.begin() + 6, 62, 'A');
    EXPECT_EQ(unpack_message(long_from, &msg), -5);
}

TEST(ByteFrame, FrameRoundTripAndSizeLimits)
{
    const std::string cyr64 = cyrillic_callsign(32), cyr16 = cyrillic_callsign(16);
    movra_modem_route_t r = sample_route(cyr64.c_str(), cyr64.c_str(), 0);
    for (int i = 0; i < 4; ++i)
        std::strcpy(r.path[i], cyr16.c_str());
    r.path_count = 4;
    movra_modem_message_t m = sample_message(cyr64.c_str(), cyr64.c_str(), 0);
    static const uint8_t payload[512] = {7};
    m.binary = payload;
    m.binary_len = 256;
    m.text = payload;
    m.text_len = 383;  // route 278 + message 778 = 1056 bytes exactly

    uint8_t frame[1200];
    size_t len = 0;
    ASSERT_EQ(frame_pack(&r, &m, frame, sizeof frame, &len), 0);
    ASSERT_EQ(len, 1056u);

    movra_modem_route_t rb;
    movra_modem_message_t mb;
    size_t consumed = 0;
    ASSERT_EQ(frame_unpack(frame, len, &rb, &mb, &consumed), 0);
    EXPECT_EQ(consumed, 1056u);
    // The unpacked route reports the 778 message bytes that follow it.
    EXPECT_EQ(rb.message_len, 778u);
    EXPECT_EQ(rb.path_count, 4);
    EXPECT_EQ(std::string(rb.path[3]), cyr16);
    EXPECT_EQ(std::string(mb.from), cyr64);
    EXPECT_EQ(mb.text_len, 383u);
    // The text ends exactly at the end of the frame and, like binary, points into it.
    EXPECT_EQ(mb.text, frame + 1056 - 383);

    // One byte past the 1056-byte frame is malformed for frame_unpack, whereas message_unpack
    // alone tolerated trailing bytes.
    frame[1056] = 0;
    EXPECT_EQ(frame_unpack(frame, 1057, &rb, &mb, nullptr), -5);

    m.text_len = 384;
    // One more text byte would make 1057 bytes, which gives -7 even though the buffer has room, as
    // does a 1055-byte buffer. A 257-byte binary gives -2.
    EXPECT_EQ(frame_pack(&r, &m, frame, sizeof frame, &len), -7);
    m.text_len = 383;
    EXPECT_EQ(frame_pack(&r, &m, frame, 1055, &len), -7);
    m.binary_len = 257;
    EXPECT_EQ(frame_pack(&r, &m, frame, sizeof frame, &len), -2);
    EXPECT_EQ(frame_pack(nullptr, &m, frame, sizeof frame, &len), -1);
}

TEST(ByteFrame, FrameErrorsPassThrough)
{
    movra_modem_route_t r = sample_route("UA3AB", "*", 2);
    movra_modem_message_t m = sample_message("UA3AB", "", 2);
    uint8_t frame[256];
    size_t len = 0;
    ASSERT_EQ(frame_pack(&r, &m, frame, sizeof frame, &len), 0);
    movra_modem_route_t rb;
    movra_modem_message_t mb;
    // A frame that ends right after the route header has no message header.
    EXPECT_EQ(frame_unpack(frame, 23, &rb, &mb, nullptr), -5);
    frame[23 + 1] |= 0x20;  // reserved_a of the message
    EXPECT_EQ(frame_unpack(frame, len, &rb, &mb, nullptr), -8);
    // A nonzero reserved2 gives -8 from frame_pack, as it does from route_header_pack.
    r.reserved2 = 2;
    EXPECT_EQ(frame_pack(&r, &m, frame, sizeof frame, &len), -8);
}

TEST(ByteFrame, RelayOperations)
{
    const uint8_t id[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    movra_modem_route_t r;
    // The arguments are destination, then transmitter. The result is a version-1 route with hop
    // limit 8 and relay set.
    ASSERT_EQ(movra_modem_route_init("R1K", "UA3AB", id, &r), 0);
    EXPECT_STREQ(r.destination, "R1K");
    EXPECT_STREQ(r.transmitter, "UA3AB");
    EXPECT_EQ(r.version, 1);
    EXPECT_EQ(r.hop_limit, 8);
    EXPECT_EQ(r.relay, 1);
    EXPECT_EQ(movra_modem_route_init(nullptr, "UA3AB", id, &r), -1);
    const std::string too_long(65, 'A');
    // A 65-byte destination fails with -2, yet the record is still filled with the defaults and
    // the id and is left with an empty destination.
    ASSERT_EQ(movra_modem_route_init(too_long.c_str(), "UA3AB", id, &r), -2);
    EXPECT_EQ(r.destination[0], 0);
    EXPECT_EQ(r.hop_limit, 8);
    EXPECT_EQ(r.id[7], 8);

    ASSERT_EQ(movra_modem_route_init("R1K", "UA3AB", id, &r), 0);
    EXPECT_EQ(movra_modem_route_can_forward(&r, "RZ9X"), 1);
    movra_modem_route_t hop;
    // Adding a hop appends the relay to the path, makes it the transmitter and raises hop_count by
    // one, writing into the output record.
    ASSERT_EQ(movra_modem_route_add_hop(&r, "RZ9X", &hop), 0);
    EXPECT_EQ(hop.hop_count, 1);
    EXPECT_EQ(hop.path_count, 1);
    EXPECT_STREQ(hop.path[0], "RZ9X");
    EXPECT_STREQ(hop.transmitter, "RZ9X");
    // Forwarding is refused when the station is already in the path, relay is 0, the hop count has
    // reached the limit, or the route is null.
    EXPECT_EQ(movra_modem_route_can_forward(&hop, "RZ9X"), 0);  // already in the path
    EXPECT_EQ(movra_modem_route_can_forward(&hop, "RZ9Y"), 1);
    hop.relay = 0;
    EXPECT_EQ(movra_modem_route_can_forward(&hop, "RZ9Y"), 0);
    hop.relay = 1;
    hop.hop_count = hop.hop_limit;
    EXPECT_EQ(movra_modem_route_can_forward(&hop, "RZ9Y"), 0);
    EXPECT_EQ(movra_modem_route_can_forward(nullptr, "RZ9Y"), 0);

    // The hopped route still packs and unpacks.
    ASSERT_EQ(movra_modem_route_add_hop(&r, "RZ9X", &hop), 0);
    const Bytes h = pack_route(hop);
    movra_modem_route_t back;
    ASSERT_EQ(route_header_unpack(h.data(), h.size(), &back, nullptr), 0);
    EXPECT_STREQ(back.path[0], "RZ9X");

    movra_modem_route_t full = r;
    full.path_count = 16;
    // add_hop refuses a full 16-entry path, a path over 128 bytes, an over-long callsign and a
    // count that would pass 255, all with -2; a null callsign gives -1.
    EXPECT_EQ(movra_modem_route_add_hop(&full, "A", &hop), -2);
    movra_modem_route_t heavy = r;
    for (int i = 0; i < 4; ++i)
        std::memset(heavy.path[i], 'A', 32);
    heavy.path_count = 4;
    EXPECT_EQ(movra_modem_route_add_hop(&heavy, "B", &hop), -2);  // 129 > 128 bytes
    EXPECT_EQ(movra_modem_route_add_hop(&r, too_long.c_str(), &hop), -2);
    movra_modem_route_t worn = r;
    worn.hop_count = 255;
    worn.hop_limit = 255;
    EXPECT_EQ(movra_modem_route_add_hop(&worn, "B", &hop), -2);  // would wrap to 0
    EXPECT_EQ(movra_modem_route_add_hop(&r, nullptr, &hop), -1);
    // In place works too.
    ASSERT_EQ(movra_modem_route_add_hop(&r, "RZ9X", &r), 0);
    EXPECT_EQ(r.path_count, 1);
}
