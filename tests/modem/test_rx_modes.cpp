// Round trip through the air with RS_4_2 in every valid band and speed: build, add noise,
// feed in 1200-sample blocks, expect preamble, header and the decoded frame only.
#include "support_rx_expect.h"

#include <gtest/gtest.h>

#include <tuple>

namespace {

class ModeRoundTrip : public ::testing::TestWithParam<std::tuple<int, int>> {};

TEST_P(ModeRoundTrip, DecodesAtTenDb)
{
    check_rs42_round_trip((uint8_t)std::get<0>(GetParam()), (uint8_t)std::get<1>(GetParam()));
}

INSTANTIATE_TEST_SUITE_P(EverySpeed, ModeRoundTrip,
                         ::testing::Combine(::testing::Range(0, 5), ::testing::Range(1, 6)));

} // namespace
