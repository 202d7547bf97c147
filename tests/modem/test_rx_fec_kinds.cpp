// Round trip through the air in every FEC kind: build, add noise, feed in 1200-sample blocks,
// and expect preamble, header and the decoded frame with nothing after it.
#include "support_receive.h"

#include "support_rx_expect.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

const std::string kText = "CQ TEST 73";

class FecKindRoundTrip : public ::testing::TestWithParam<int> {};

TEST_P(FecKindRoundTrip, DecodesAtTenDbInBlocksOf1200)
{
    uint8_t fec = (uint8_t)GetParam();
    built_frame built = build_text_frame(fec, 3, 2, kText);
    ASSERT_FALSE(built.samples.empty());
    std::vector<float> audio = on_air(built, 10.0, 4.0, 100 + fec);
    rx_log log = receive(audio, 1200);
    expect_clean_decode(log, built, kText, fec, 3, 2);
}

INSTANTIATE_TEST_SUITE_P(AllKinds, FecKindRoundTrip, ::testing::Range(0, 7));

} // namespace
