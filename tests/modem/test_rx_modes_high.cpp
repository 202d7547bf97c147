// Round trip through the air with RS_4_2 in every valid speed of bands 3 and 4: build, add noise,
// feed in 1200-sample blocks, expect preamble, header and the decoded frame only.
#include "support_rx_expect.h"

#include <gtest/gtest.h>

#include <tuple>

namespace {

class ModeRoundTrip : public ::testing::TestWithParam<std::tuple<int, int>> {};

TEST_P(ModeRoundTrip, DecodesAtTenDb)
{
    uint8_t band = (uint8_t)std::get<0>(GetParam());
    uint8_t speed = (uint8_t)std::get<1>(GetParam());
    if (band == 0 && speed == 5)
        GTEST_SKIP() << "speed 5 needs 30 Hz tone spacing";
    const std::string text = "R2XYZ DE DL1ABC";
    built_frame built = build_text_frame(MOVRA_MODEM_FEC_RS_4_2, speed, band, text);
    ASSERT_FALSE(built.samples.empty());
    rx_log log = receive(on_air(built, 10.0, 4.0, 200 + band * 10 + speed), 1200);
    expect_clean_decode(log, built, text, MOVRA_MODEM_FEC_RS_4_2, speed, band);
}

INSTANTIATE_TEST_SUITE_P(EverySpeed, ModeRoundTrip,
                         ::testing::Combine(::testing::Values(3, 4), ::testing::Range(1, 6)));

} // namespace
