// The frame event's message fields: the longest texts of every format reach the event whole,
// with the addresses, class and binary part of the received frame.
#include "frame/byte_frame.h"
#include "receive/frame_event.h"
#include "receive/modem_state.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

using namespace movra_modem_internal;

namespace {

std::string repeat(const char *piece, size_t n)
{
    std::string s;
    for (size_t i = 0; i < n; ++i)
        s += piece;
    return s;
}

// The -1 and 0xFF starting values show up in a failure if the callback never ran.
struct captured {
    int kind = -1;
    std::string text, from, to;
    size_t binary_len = 0;
    uint8_t msg_class = 0xFF, text_format = 0xFF;
};

// The text, from and to fields are copied with std::string's C-string constructor, so they must be
// NUL-terminated within the event.
void capture(void *user, const movra_modem_event_t *ev)
{
    captured *c = static_cast<captured *>(user);
    c->kind = ev->kind;
    c->text = ev->text;
    c->from = ev->from;
    c->to = ev->to;
    c->binary_len = ev->binary_len;
    c->msg_class = ev->msg_class;
    c->text_format = ev->text_format;
}

} // namespace

TEST(FrameEvent, LongestTextOfEveryFormatArrivesWhole)
{
    struct Case { int format; std::string text; };
    const Case cases[] = {
        {1, repeat("\xD0\x96", 682)},  // Ж: 682 six-bit codes fill 512 bytes
        {3, repeat("\xD0\x81", 585)},  // Ё: 585 seven-bit codes
        {2, repeat("Q", 682)},
        {0, repeat("\xD0\x96", 256)},  // 512 bytes as they are
    };
    const uint8_t binary[4] = {0x01, 0x01, 0x05, 0x00};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.format);
        // The deleter destroys the modem on every iteration, including when an ASSERT returns
        // early.
        std::unique_ptr<movra_modem_t, void (*)(movra_modem_t *)> m(movra_modem_create(nullptr),
                                                                   movra_modem_destroy);
        movra_modem_t *st = m.get();

        uint8_t packed[MOVRA_MODEM_MAX_PACKED_TEXT];
        size_t packed_len = 0;
        ASSERT_EQ(movra_modem_text_encode(c.format, c.text.c_str(), packed, sizeof packed,
                                          &packed_len),
                  0);
        movra_modem_route_t route;
        const uint8_t id[8] = {9, 8, 7, 6, 5, 4, 3, 2};
        ASSERT_EQ(movra_modem_route_init("R2XYZ", "DL1ABC", id, &route), 0);
        movra_modem_message_t msg;
        std::memset(&msg, 0, sizeof msg);
        msg.version = 1;
        msg.text_format = (uint8_t)c.format;
        std::strcpy(msg.from, "DL1ABC");
        std::strcpy(msg.to, "R2XYZ");
        msg.binary = binary;
        msg.binary_len = sizeof binary;
        msg.text = packed;
        msg.text_len = packed_len;
        size_t frame_len = 0;
        // The frame is packed straight into the modem's frame_bytes, the buffer that frame_unpack
        // reads here.
        ASSERT_EQ(frame_pack(&route, &msg, st->frame_bytes, sizeof st->frame_bytes, &frame_len),
                  0);

        const uint8_t mode[4] = {1, MOVRA_MODEM_FEC_RAW, 5, 4};
        // rx_lock receives the same mode and frame length that are later passed to
        // emit_frame_event.
        rx_lock(st, mode, frame_len, 0.0, 1.0);
        movra_modem_route_t got_route;
        movra_modem_message_t got_msg;
        ASSERT_EQ(frame_unpack(st->frame_bytes, frame_len, &got_route, &got_msg, nullptr), 0);
        captured seen;
        emit_frame_event(st, mode, frame_len, 0.0, 10.0, &got_route, &got_msg, capture, &seen);

        EXPECT_EQ(seen.kind, MOVRA_MODEM_EVENT_FRAME);
        // Comparing sizes first gives a clear failure message when the text is cut short.
        EXPECT_EQ(seen.text.size(), c.text.size());
        EXPECT_EQ(seen.text, c.text);
        EXPECT_EQ(seen.from, "DL1ABC");
        EXPECT_EQ(seen.to, "R2XYZ");
        EXPECT_EQ(seen.binary_len, sizeof binary);
        // msg_class was zeroed by the memset and is expected to come through as 0.
        EXPECT_EQ(seen.msg_class, 0);
        EXPECT_EQ(seen.text_format, c.format);
    }
}
