// Offline decoding at 0 dB in every FEC kind: the frame is found anywhere in 20 s of noise at
// five frequency offsets, its header read and the frame recovered. The two low LDPC rates run
// past 20 s and get 2 s of noise around them.
#include "support_decode_trial.h"

namespace {

class DecodeBufferFecKinds : public ::testing::TestWithParam<int> {};

// One fast mode per kind: the wide band at 40 ms symbols.
TEST_P(DecodeBufferFecKinds, FoundAndDecodedAtZeroDb)
{
    const uint8_t mode[4] = {1, (uint8_t)GetParam(), 5, 4};
    decode_trial::expect_found_and_decoded(mode, 100u + 10u * (uint32_t)GetParam());
}

INSTANTIATE_TEST_SUITE_P(EveryKind, DecodeBufferFecKinds,
                         ::testing::Values(MOVRA_MODEM_FEC_RAW, MOVRA_MODEM_FEC_RS_4_2,
                                           MOVRA_MODEM_FEC_CONV_1_2, MOVRA_MODEM_FEC_CONV_K9_1_2,
                                           MOVRA_MODEM_FEC_LDPC_1_2, MOVRA_MODEM_FEC_LDPC_1_3,
                                           MOVRA_MODEM_FEC_LDPC_1_4));

} // namespace
