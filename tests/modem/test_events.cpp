// Event emitters fill exactly the fields of their kind; the defaults are the documented ones.
#include "receive/events.h"

#include <gtest/gtest.h>

#include <vector>

using namespace movra_modem_internal;

namespace {

// Stores a copy of each event in the std::vector passed as user, so the test can inspect every
// event after the emitters return.
void collect(void *user, const movra_modem_event_t *ev)
{
    static_cast<std::vector<movra_modem_event_t> *>(user)->push_back(*ev);
}

} // namespace

TEST(Events, EachKindFillsItsFields)
{
    std::vector<movra_modem_event_t> got;
    const uint8_t mode[4] = {1, 4, 3, 2};
    emit_header_event(collect, &got, 12.5, 1000, mode);
    emit_failed_event(collect, &got, -3.0, 2000, mode);
    emit_preamble_event(collect, &got, 7.0, 3000);
    emit_no_header_event(collect, &got, 0.5, 4000);
    // A null callback must emit nothing. If it did, got would hold five events and the size check
    // below would fail.
    emit_no_header_event(nullptr, &got, 0.5, 4000);
    ASSERT_EQ(got.size(), 4u);
    EXPECT_EQ(got[0].kind, MOVRA_MODEM_EVENT_HEADER);
    EXPECT_EQ(got[0].mode[1], 4);
    EXPECT_EQ(got[0].sample_pos, 1000u);
    EXPECT_EQ(got[1].kind, MOVRA_MODEM_EVENT_FAILED);
    EXPECT_EQ(got[1].mode[3], 2);
    // The failed event reports sample_pos 0 even though 2000 was passed, but it keeps the
    // frequency offset.
    EXPECT_EQ(got[1].sample_pos, 0u);
    EXPECT_DOUBLE_EQ(got[1].freq_offset_hz, -3.0);
    EXPECT_EQ(got[2].kind, MOVRA_MODEM_EVENT_PREAMBLE);
    // A preamble event takes no mode, so its mode bytes stay zero.
    EXPECT_EQ(got[2].mode[0], 0);
    EXPECT_EQ(got[2].sample_pos, 3000u);
    EXPECT_EQ(got[3].kind, MOVRA_MODEM_EVENT_NO_HEADER);
    // A no-header event carries an empty text.
    EXPECT_EQ(got[3].text[0], '\0');
}

TEST(Events, ConfigDefaults)
{
    movra_modem_config_t c;
    config_defaults(&c);
    EXPECT_EQ(c.fec, 1);
    EXPECT_EQ(c.speed, 1);
    EXPECT_EQ(c.band, 0);
    EXPECT_EQ(c.text_format, 0);
    EXPECT_EQ(c.sample_rate, 12000u);
}

TEST(Events, TextFieldHoldsTheLongestCyrillicText)
{
    // 682 six-bit codes decoded as two-byte UTF-8 Cyrillic letters take 682 × 2 = 1364 bytes, plus
    // one byte for the terminating NUL.
    EXPECT_GE(sizeof(movra_modem_event_t{}.text), 682u * 2u + 1u);
}
