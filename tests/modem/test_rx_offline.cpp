// Offline receive entries: a frame found and demodulated anywhere in a buffer, or at a
// known start, and their refusals.
#include "air/air_stream.h"
#include "fec/fec_frame.h"
#include "support_receive.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

using namespace movra_modem_internal;

namespace {

// Mode bytes in the order the other tests build them: a leading 1, then FEC kind, speed and band.
// So this is RS_4_2 at speed 4 in band 2, and decode_buffer must report exactly these four bytes.
const uint8_t kMode[4] = {1, MOVRA_MODEM_FEC_RS_4_2, 4, 2};

// Shared by the two decoding tests: the audio of one frame at 20 dB, and the air symbols rebuilt
// from the same frame with fec_encode_payload and build_air_symbols, so the receiver's output can
// be compared symbol by symbol.
struct offline_fixture {
    built_frame built;
    std::vector<float> audio;
    std::vector<uint8_t> air; // what the transmitter sent
    size_t header_start = 0;
};

offline_fixture make_fixture()
{
    offline_fixture f;
    f.built = build_text_frame(kMode[1], kMode[2], kMode[3], "OFFLINE");
    f.audio = on_air(f.built, 20.0, 1.0, 21);
    // The expected header sample is 12000 samples (one second at the rate given to the decoders)
    // plus the 36000-sample chirp.
    f.header_start = 12000 + 36000;
    // 8464 and 16384 are only output capacities. The encoders report the used counts in n and
    // air_count, and air is trimmed to air_count afterwards.
    std::vector<uint8_t> payload(8464);
    size_t n = 0, air_count = 0;
    fec_encode_payload(kMode[1], kMode[3], f.built.frame.data(), f.built.frame.size(),
                       payload.data(), payload.size(), &n);
    f.air.resize(16384);
    build_air_symbols(payload.data(), n, f.built.frame.size(), kMode, f.air.data(), f.air.size(),
                      &air_count);
    f.air.resize(air_count);
    return f;
}

TEST(OfflineDecode, FindsTheFrameAndReturnsItsAirSymbols)
{
    offline_fixture f = make_fixture();
    ASSERT_FALSE(f.built.samples.empty());
    std::vector<uint8_t> symbols(16384);
    // Power rows of up to 19 tones per symbol, with tones reporting the row width used. offset
    // starts at 99, so the near-zero check proves it was written.
    std::vector<double> powers(16384 * 19);
    size_t count = 0, start = 0;
    uint8_t mode[4] = {};
    unsigned tones = 0;
    double offset = 99.0;
    ASSERT_EQ(movra_modem_decode_buffer(f.audio.data(), f.audio.size(), 12000, symbols.data(),
                                        symbols.size(), &count, mode, powers.data(), &tones,
                                        &offset, &start),
              0);
    EXPECT_EQ(0, std::memcmp(mode, kMode, 4));
    EXPECT_NEAR((double)start, (double)f.header_start, 24.0);
    EXPECT_NEAR(offset, 0.0, 2.0);
    EXPECT_EQ(tones, 19u);
    // The start may be off by up to 24 samples, and any symbols past the transmitted stream are
    // not compared.
    ASSERT_GE(count, f.air.size());
    EXPECT_EQ(std::vector<uint8_t>(symbols.begin(), symbols.begin() + f.air.size()), f.air);
    // Row 10 lies inside the 43 header symbols, whose power rows the decoder leaves at zero.
    for (unsigned t = 0; t < tones; ++t)
        EXPECT_EQ(powers[10 * tones + t], 0.0); // header rows are zero
}

TEST(OfflineDecode, AtAKnownStartGivesTheSameSymbols)
{
    offline_fixture f = make_fixture();
    std::vector<uint8_t> symbols(16384);
    size_t count = 0;
    // With the start, mode and a zero offset supplied, the result must equal the transmitter's
    // symbols just as the searching entry's did; nullptr is accepted for both trailing outputs.
    ASSERT_EQ(movra_modem_decode_buffer_at(f.audio.data(), f.audio.size(), 12000, f.header_start,
                                           kMode, 0.0, symbols.data(), symbols.size(), &count,
                                           nullptr, nullptr),
              0);
    ASSERT_GE(count, f.air.size());
    EXPECT_EQ(std::vector<uint8_t>(symbols.begin(), symbols.begin() + f.air.size()), f.air);

    // Room for the header only: nothing beyond it.
    EXPECT_EQ(movra_modem_decode_buffer_at(f.audio.data(), f.audio.size(), 12000, f.header_start,
                                           kMode, 0.0, symbols.data(), 43, &count, nullptr,
                                           nullptr),
              0);
    // 43 symbols is the header alone; one fewer is refused with -7 in the next test.
    EXPECT_EQ(count, 43u);
}

TEST(OfflineDecode, Refusals)
{
    // Twenty seconds of silence at 12000 Hz: valid input that holds no frame.
    std::vector<float> quiet(20 * 12000, 0.0f);
    std::vector<uint8_t> symbols(64);
    size_t count = 0;
    uint8_t mode[4];
    float *none = nullptr;
    // A null buffer and a rate of 4 both fail with -1.
    EXPECT_EQ(movra_modem_decode_buffer(none, 10, 12000, symbols.data(), 64, &count, mode,
                                        nullptr, nullptr, nullptr, nullptr),
              -1);
    EXPECT_EQ(movra_modem_decode_buffer(quiet.data(), quiet.size(), 4, symbols.data(), 64, &count,
                                        mode, nullptr, nullptr, nullptr, nullptr),
              -1);
    // Capacity is checked ahead of the search: 42 symbols cannot hold the 43-symbol header, so -7
    // comes even on silence, where 64 gives -5.
    EXPECT_EQ(movra_modem_decode_buffer(quiet.data(), quiet.size(), 12000, symbols.data(), 42,
                                        &count, mode, nullptr, nullptr, nullptr, nullptr),
              -7);
    // With room enough, silence ends in -5 because no frame is found.
    EXPECT_EQ(movra_modem_decode_buffer(quiet.data(), quiet.size(), 12000, symbols.data(), 64,
                                        &count, mode, nullptr, nullptr, nullptr, nullptr),
              -5);

    // Band 0 cannot carry speed 5 (the high-band mode test skips that pair), so this mode is
    // refused with -2.
    const uint8_t speed5_band0[4] = {1, 0, 5, 0};
    EXPECT_EQ(movra_modem_decode_buffer_at(quiet.data(), quiet.size(), 12000, 0, speed5_band0,
                                           0.0, symbols.data(), 64, &count, nullptr, nullptr),
              -2);
    // A short output buffer gives -7 here too, the same code as the next case. There, a start at
    // 180000 leaves only 60000 of the 240000 samples, too few for the header.
    EXPECT_EQ(movra_modem_decode_buffer_at(quiet.data(), quiet.size(), 12000, 0, kMode, 0.0,
                                           symbols.data(), 42, &count, nullptr, nullptr),
              -7);
    // The header would run past the end of the buffer.
    EXPECT_EQ(movra_modem_decode_buffer_at(quiet.data(), quiet.size(), 12000, 15 * 12000, kMode,
                                           0.0, symbols.data(), 64, &count, nullptr, nullptr),
              -7);
}

} // namespace
