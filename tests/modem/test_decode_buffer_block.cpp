// Offline decoding at 0 dB of frames without FEC and with Reed-Solomon: found anywhere in
// 20 s of noise at five frequency offsets, header read, frame recovered.
#include "support_decode_trial.h"

namespace {

class DecodeBufferBlockCodes : public ::testing::TestWithParam<int> {};

// One fast mode per kind: the wide band at 40 ms symbols.
TEST_P(DecodeBufferBlockCodes, FoundAndDecodedAtZeroDb)
{
    const uint8_t mode[4] = {1, (uint8_t)GetParam(), 5, 4};
    decode_trial::expect_found_and_decoded(mode, 100u + 10u * (uint32_t)GetParam());
}

INSTANTIATE_TEST_SUITE_P(RawAndReedSolomon, DecodeBufferBlockCodes,
                         ::testing::Values(MOVRA_MODEM_FEC_RAW, MOVRA_MODEM_FEC_RS_4_2));

} // namespace
