// Offline decoding at 0 dB of frames with the LDPC codes: found anywhere in 20 s of noise
// at five frequency offsets, header read, frame recovered. The two low rates run past 20 s
// and get 2 s of noise around them.
#include "support_decode_trial.h"

namespace {

class DecodeBufferLdpc : public ::testing::TestWithParam<int> {};

// One fast mode per kind: the wide band at 40 ms symbols.
TEST_P(DecodeBufferLdpc, FoundAndDecodedAtZeroDb)
{
    const uint8_t mode[4] = {1, (uint8_t)GetParam(), 5, 4};
    decode_trial::expect_found_and_decoded(mode, 100u + 10u * (uint32_t)GetParam());
}

INSTANTIATE_TEST_SUITE_P(AllRates, DecodeBufferLdpc,
                         ::testing::Values(MOVRA_MODEM_FEC_LDPC_1_2, MOVRA_MODEM_FEC_LDPC_1_3,
                                           MOVRA_MODEM_FEC_LDPC_1_4));

} // namespace
