// Shared expectation of the receive round-trip tests: preamble, header, then the decoded
// frame equal to what was built, and nothing else.
#ifndef MOVRA_TESTS_SUPPORT_RX_EXPECT_H
#define MOVRA_TESTS_SUPPORT_RX_EXPECT_H

#include "support_receive.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

inline void expect_clean_decode(const rx_log &log, const built_frame &built,
                                const std::string &text, uint8_t fec, uint8_t speed,
                                uint8_t band)
{
    ASSERT_EQ(log.kinds(), (std::vector<int>{3, 0, 1}));
    const movra_modem_event_t &header = log.events[1].event;
    EXPECT_EQ(header.mode[0], 1);
    EXPECT_EQ(header.mode[1], fec);
    EXPECT_EQ(header.mode[2], speed);
    EXPECT_EQ(header.mode[3], band);
    const received_event &frame = log.events[2];
    EXPECT_EQ(frame.frame, built.frame);
    EXPECT_EQ(std::string(frame.event.text), text);
    EXPECT_STREQ(frame.event.from, "DL1ABC");
    EXPECT_STREQ(frame.event.to, "R2XYZ");
    EXPECT_EQ(frame.event.symbol_error_ratio, 0.0);
    EXPECT_EQ(0, std::memcmp(frame.event.mode, header.mode, 4));
}

/* RS_4_2 round trip in one band and speed at +10 dB, fed in 1200-sample blocks. */
inline void check_rs42_round_trip(uint8_t band, uint8_t speed)
{
    if (band == 0 && speed == 5)
        GTEST_SKIP() << "speed 5 needs 30 Hz tone spacing";
    const std::string text = "R2XYZ DE DL1ABC";
    built_frame built = build_text_frame(MOVRA_MODEM_FEC_RS_4_2, speed, band, text);
    ASSERT_FALSE(built.samples.empty());
    rx_log log = receive(on_air(built, 10.0, 4.0, 200 + band * 10 + speed), 1200);
    expect_clean_decode(log, built, text, MOVRA_MODEM_FEC_RS_4_2, speed, band);
}

#endif
