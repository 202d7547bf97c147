// Symbol-stream reading: header from the stream, given or blind mode, pilot removal, soft bits,
// and the full symbol-level round trip of every FEC kind in every band.
#include "air/air_header.h"
#include "air/air_stream.h"
#include "air/mode_word.h"
#include "air/tone_plan.h"
#include "fec/fec_frame.h"
#include "fec/interleaver.h"
#include "fec/soft_bits.h"
#include "offline/symbol_stream.h"

#include "support_frames.h"

#include <gtest/gtest.h>

#include <vector>

using namespace movra_modem_internal;

namespace {

/* Frame -> payload symbols -> air symbols with header and pilots. */
std::vector<uint8_t> air_stream_for(const std::vector<uint8_t> &frame, const uint8_t mode[4],
                                    size_t *payload_count = nullptr)
{
    // Buffers are sized to the largest payload and air streams, then trimmed to what was built.
    // EXPECT is used rather than ASSERT because gtest's ASSERT macros need a void function, and
    // this helper returns the stream.
    std::vector<uint8_t> payload(MAX_PAYLOAD_SYMBOLS);
    size_t n = 0;
    // mode[1] picks the FEC kind and mode[3] the band; the decoders below read these same slots
    // back.
    EXPECT_EQ(fec_encode_payload(mode[1], mode[3], frame.data(), frame.size(), payload.data(),
                                 payload.size(), &n),
              0);
    std::vector<uint8_t> air(MAX_AIR_SYMBOLS);
    size_t count = 0;
    // The frame length is passed alongside the mode, which is how the readers later report
    // frame_len without being told it.
    EXPECT_EQ(build_air_symbols(payload.data(), n, frame.size(), mode, air.data(), air.size(),
                                &count),
              0);
    air.resize(count);
    // payload_count is optional, so callers that only need the air stream can pass nothing.
    if (payload_count)
        *payload_count = n;
    return air;
}

/* Tone powers of a clean reception: power on the symbol's tone, a little noise elsewhere. */
std::vector<double> clean_powers(const std::vector<uint8_t> &air, unsigned band)
{
    // stride is the number of tones per symbol slot in powers. data is the count of data tones, 2
    // to the band's bits per symbol, for example 32 for a five-bit band.
    unsigned stride = movra_modem_band_tone_count(band), data = 1u << movra_modem_band_bits_per_symbol(band);
    std::vector<double> powers(air.size() * stride, 0.01);
    for (size_t i = 0; i < air.size(); ++i) {
        // Data symbols go through gray_encode to find their tone. Values from data up to stride
        // are used as their own tone, and anything larger falls to tone 0.
        unsigned tone = air[i] < data ? gray_encode(air[i]) : (air[i] < stride ? air[i] : 0);
        // 10.0 against a 0.01 floor is a 1000 to 1 power ratio: one clear peak per symbol.
        powers[i * stride + tone] = 10.0;
    }
    return powers;
}

} // namespace

// Every kind, every band and every length up to the largest frame.
TEST(SymbolStream, RoundTripEveryKindBandAndLength)
{
    // 1056 is the largest frame length. 1, 2 and 31 reach short-frame edges and 101 is an uneven
    // middle length.
    const size_t lengths[] = {1, 2, 31, 101, 1056};
    for (unsigned kind = 0; kind < 7; ++kind)
        for (size_t length : lengths)
            for (unsigned band = 0; band < 5; ++band) {
                SCOPED_TRACE(testing::Message() << "kind " << kind << " band " << band << " L "
                                                << length);
                // Band 0 takes 4 in mode[2] and the other bands take 5; HeaderFaults shows that 5
                // in band 0 is refused as an invalid mode.
                const uint8_t mode[4] = {1, (uint8_t)kind, (uint8_t)(band ? 5 : 4), (uint8_t)band};
                // The seed mixes kind, band and length, so each case gets different frame bytes.
                std::vector<uint8_t> frame = random_frame(length, kind * 7 + band + length);
                size_t n = 0;
                std::vector<uint8_t> air = air_stream_for(frame, mode, &n);
                ASSERT_EQ(n, movra_modem_payload_symbols(length, mode));
                // The stream must be the header plus the payload with pilots, so pilot insertion
                // is checked against the helper that predicts its length.
                ASSERT_EQ(air.size(), HEADER_SYMBOLS + payload_symbols_with_pilots(n, mode));

                std::vector<uint8_t> payload(MAX_PAYLOAD_SYMBOLS);
                // Six soft bits are reserved per payload symbol. A band with fewer bits per symbol
                // leaves the rest zero, as the soft-bits test checks.
                std::vector<int8_t> soft(6 * MAX_PAYLOAD_SYMBOLS);
                size_t got = 0, frame_len = 0;
                uint8_t read_mode[4] = {0};
                // No tone powers and a zero stride: soft bits come from the hard symbols alone.
                // Both the mode and the frame length are read from the header, not given.
                ASSERT_EQ(movra_modem_decode_symbols_soft_ex(air.data(), nullptr, 0, air.size(),
                                                             nullptr, payload.data(),
                                                             payload.size(), &got, soft.data(),
                                                             read_mode, &frame_len),
                          0);
                ASSERT_EQ(got, n);
                ASSERT_EQ(frame_len, length);
                for (int i = 0; i < 4; ++i)
                    ASSERT_EQ(read_mode[i], mode[i]);

                std::vector<uint8_t> out(MOVRA_MODEM_MAX_FRAME_BYTES);
                size_t out_len = 0;
                // Hard decoding uses only the payload symbols; frame_len from the header tells the
                // decoder how many bytes to rebuild.
                ASSERT_EQ(fec_decode_hard(kind, band, payload.data(), got, frame_len, out.data(),
                                          out.size(), &out_len),
                          0);
                ASSERT_TRUE(std::equal(frame.begin(), frame.end(), out.begin()));
                // Clearing the output means the soft decode must write every byte itself rather
                // than pass on the hard decode's result.
                std::fill(out.begin(), out.end(), 0);
                ASSERT_EQ(fec_decode_soft(kind, band, payload.data(), soft.data(), got,
                                          frame_len, out.data(), out.size(), &out_len),
                          0);
                ASSERT_EQ(out_len, length);
                ASSERT_TRUE(std::equal(frame.begin(), frame.end(), out.begin()));
            }
}

TEST(SymbolStream, LeadingAndTrailingSymbolsAreTolerated)
{
    // Kind 2 in band 1.
    const uint8_t mode[4] = {1, 2, 1, 1};
    std::vector<uint8_t> frame = random_frame(40, 1);
    size_t n = 0;
    std::vector<uint8_t> air = air_stream_for(frame, mode, &n);
    // Five junk symbols come before the header, so the reader must search for the sync rather than
    // assume it starts at index 0.
    air.insert(air.begin(), {3, 9, 1, 0, 7});
    std::vector<uint8_t> payload(MAX_PAYLOAD_SYMBOLS);
    size_t got = 0, len = 0;
    ASSERT_EQ(decode_symbols(air.data(), air.size(), nullptr, payload.data(), payload.size(),
                             &got, nullptr, &len),
              0);
    EXPECT_EQ(got, n);
    EXPECT_EQ(len, 40u);
    // Trailing symbols come out as extra payload; the FEC decoder uses only what it needs.
    air.insert(air.end(), 20, 5);
    ASSERT_EQ(decode_symbols(air.data(), air.size(), nullptr, payload.data(), payload.size(),
                             &got, nullptr, &len),
              0);
    // The 20 extra symbols of value 5 are handed out as payload too, so got grows past n.
    EXPECT_GT(got, n);
    std::vector<uint8_t> out(40);
    size_t out_len = 0;
    // The decoder is given the longer count, but frame length 40 bounds what it rebuilds, so the
    // frame still comes back.
    EXPECT_EQ(fec_decode_hard(2, 1, payload.data(), got, len, out.data(), 40, &out_len), 0);
    EXPECT_EQ(out, frame);
    // Too small an output.
    EXPECT_EQ(decode_symbols(air.data(), air.size(), nullptr, payload.data(), n - 1, &got,
                             nullptr, &len),
              -7);
}

TEST(SymbolStream, SoftBitsFromTonePowersRepairWrongSymbols)
{
    // Convolutional rate 1/2 in band 3, a five-bit band as the soft-bit checks below show.
    const uint8_t mode[4] = {1, MOVRA_MODEM_FEC_CONV_1_2, 3, 3};
    std::vector<uint8_t> frame = random_frame(50, 2);
    size_t n = 0;
    std::vector<uint8_t> air = air_stream_for(frame, mode, &n);
    // Powers are built before the corruption that follows, so they still peak on the tones that
    // were sent. The corruption hits every eleventh symbol from index 50 whose value is below 32.
    // XOR 0x11 flips two bits and keeps the value below 32, so the symbol stays a data value.
    std::vector<double> powers = clean_powers(air, 3);
    // Hard symbols wrong, powers say so weakly; the soft path still decodes.
    for (size_t i = 50; i < air.size(); i += 11)
        if (air[i] < 32)
            air[i] ^= 0x11;
    std::vector<uint8_t> payload(MAX_PAYLOAD_SYMBOLS);
    std::vector<int8_t> soft(6 * MAX_PAYLOAD_SYMBOLS);
    size_t got = 0, len = 0;
    // 35 is passed as the stride of powers. With it, the soft bits follow the tone powers and not
    // the corrupted hard symbols, which is what lets fec_decode_soft rebuild the frame.
    ASSERT_EQ(movra_modem_decode_symbols_soft_ex(air.data(), powers.data(), 35, air.size(),
                                                 nullptr, payload.data(), payload.size(), &got,
                                                 soft.data(), nullptr, &len),
              0);
    ASSERT_EQ(got, n);
    std::vector<uint8_t> out(50);
    size_t out_len = 0;
    EXPECT_EQ(fec_decode_soft(mode[1], 3, payload.data(), soft.data(), got, len, out.data(), 50,
                              &out_len),
              0);
    EXPECT_EQ(out, frame);
    // Soft bits use the band's five bits and leave the sixth cleared.
    EXPECT_EQ(soft[5], 0);
    EXPECT_NE(soft[0], 0);

    // A stride of 34 does not match how powers were laid out and is refused with -1.
    EXPECT_EQ(decode_symbols_soft(air.data(), powers.data(), 34, air.size(), nullptr,
                                  payload.data(), payload.size(), &got, nullptr, &len),
              -1);
    // Null powers with a nonzero stride is refused with -1.
    EXPECT_EQ(decode_symbols_soft(air.data(), nullptr, 35, air.size(), nullptr, payload.data(),
                                  payload.size(), &got, nullptr, &len),
              -1);
    // With the matching stride, the plain soft reader succeeds while its optional outputs are left
    // null.
    EXPECT_EQ(decode_symbols_soft(air.data(), powers.data(), 35, air.size(), nullptr,
                                  payload.data(), payload.size(), &got, nullptr, &len),
              0);
}

TEST(SymbolStream, HeaderFaults)
{
    // Kind 0 in band 0.
    const uint8_t mode[4] = {1, 0, 1, 0};
    std::vector<uint8_t> frame = random_frame(10, 3);
    std::vector<uint8_t> air = air_stream_for(frame, mode);
    std::vector<uint8_t> payload(MAX_PAYLOAD_SYMBOLS);
    size_t got = 0, len = 0;
    // read wraps decode_symbols with an optional given mode; with none, the mode comes from the
    // header.
    auto read = [&](const std::vector<uint8_t> &s, const uint8_t *given = nullptr) {
        return decode_symbols(s.data(), s.size(), given, payload.data(), payload.size(), &got,
                              nullptr, &len);
    };
    EXPECT_EQ(read(air), 0);
    // 43 symbols is exactly one header, the same size as the header buffer below. A header with no
    // payload after it gives -5, the same code as the unreadable streams that follow.
    EXPECT_EQ(read(std::vector<uint8_t>(air.begin(), air.begin() + 43)), -5); // nothing after
    EXPECT_EQ(read(std::vector<uint8_t>(air.begin(), air.begin() + 42)), -5); // short header
    // 200 copies of one symbol never match the sync.
    EXPECT_EQ(read(std::vector<uint8_t>(200, 3)), -5);                         // no sync
    // A null stream is an argument error, -1, distinct from -5 for a stream that cannot be read.
    EXPECT_EQ(decode_symbols(nullptr, 10, nullptr, payload.data(), 10, &got, nullptr, &len), -1);

    std::vector<uint8_t> bad_crc = air;
    // Flipping the low bit of symbols 40 to 42 breaks the header check, so the header is refused.
    for (int c = 0; c < 3; ++c)
        bad_crc[40 + c] ^= 1;
    EXPECT_EQ(read(bad_crc), -5);

    std::vector<uint8_t> long_frame = air; // length 1057 announced, CRC made to match
    std::vector<uint8_t> h(43);
    // write_air_header builds a whole header whose check matches, so only the announced length is
    // wrong. 1057 is one past the largest frame, 1056, and gives -2: the header reads, but it
    // holds an unusable value.
    write_air_header(0x2001, 1057, h.data(), 43);
    std::copy(h.begin(), h.end(), long_frame.begin());
    EXPECT_EQ(read(long_frame), -2);

    std::vector<uint8_t> invalid_mode = air; // speed 5 in band 0
    write_air_header(0xA001, 10, h.data(), 43);
    std::copy(h.begin(), h.end(), invalid_mode.begin());
    // Also -2: the header is consistent, but the mode it carries is invalid.
    EXPECT_EQ(read(invalid_mode), -2);

    const uint8_t given_invalid[4] = {1, 0, 9, 0};
    // A given mode is validated too: 9 in mode[2] is refused with -2.
    EXPECT_EQ(read(air, given_invalid), -2);
    const uint8_t given_other[4] = {1, 1, 1, 0};
    // A valid given mode whose kind differs from the one sent gives -5, not -2. The mode itself is
    // fine, but the header no longer checks against it.
    EXPECT_EQ(read(air, given_other), -5); // the CRC covers the mode word
}

namespace {

// Filter for blind reading. It gets a candidate mode and returns nonzero only when mode[3], the
// band, equals the unsigned that user points to. The first two arguments are ignored.
int accept_only_band(const uint8_t *, size_t, const uint8_t *mode, void *user)
{
    return mode[3] == *(const unsigned *)user;
}

} // namespace

TEST(SymbolStream, BlindReadingIgnoresDestroyedModeNibbles)
{
    // Kind 5 in band 2.
    const uint8_t mode[4] = {1, 5, 3, 2};
    std::vector<uint8_t> frame = random_frame(25, 4);
    size_t n = 0;
    std::vector<uint8_t> air = air_stream_for(frame, mode, &n);
    // Symbols 16 to 27 are overwritten with the pattern 0, 5, 10, 15, 4 and so on (i times 5
    // modulo 16). The test treats these symbols as the mode nibbles.
    for (size_t i = 16; i < 28; ++i)
        air[i] = (uint8_t)(i * 5 % 16);
    std::vector<uint8_t> payload(MAX_PAYLOAD_SYMBOLS);
    size_t got = 0;
    uint8_t found[4] = {0};
    // Once those symbols are gone, reading the mode from the header fails with -5.
    ASSERT_EQ(decode_symbols(air.data(), air.size(), nullptr, payload.data(), payload.size(),
                             &got, found, nullptr),
              -5);
    // The blind reader finds all four mode values without the destroyed symbols and returns the
    // full payload count.
    ASSERT_EQ(movra_modem_decode_symbols_blind(air.data(), air.size(), nullptr, nullptr,
                                               payload.data(), payload.size(), &got, found),
              0);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(found[i], mode[i]);
    EXPECT_EQ(got, n);

    // Powers are built from the damaged stream, so the soft path sees the same destroyed symbols;
    // 19 is the stride they are read with.
    std::vector<double> powers = clean_powers(air, 2);
    ASSERT_EQ(movra_modem_decode_symbols_blind_soft(air.data(), powers.data(), 19, air.size(),
                                                    nullptr, nullptr, payload.data(),
                                                    payload.size(), &got, found),
              0);
    // Only the kind is checked on the soft path.
    EXPECT_EQ(found[1], 5);

    unsigned wanted_band = 4;
    // With the filter wanting band 4, every candidate is refused and the read fails with -5.
    EXPECT_EQ(movra_modem_decode_symbols_blind(air.data(), air.size(), accept_only_band,
                                               &wanted_band, payload.data(), payload.size(),
                                               &got, found),
              -5);
    wanted_band = 2;
    EXPECT_EQ(movra_modem_decode_symbols_blind(air.data(), air.size(), accept_only_band,
                                               &wanted_band, payload.data(), payload.size(),
                                               &got, found),
              0);
    // Blind soft reading with null powers is an argument error, -1.
    EXPECT_EQ(movra_modem_decode_symbols_blind_soft(air.data(), nullptr, 19, air.size(), nullptr,
                                                    nullptr, payload.data(), payload.size(),
                                                    &got, found),
              -1);
}

TEST(SymbolStream, PilotRemovalStopsAtTheEndOfTheStream)
{
    // 16 payload symbols then a single pilot: fewer than two left to skip, so the walk stops.
    std::vector<uint8_t> stream(43 + 16 + 1, 1);
    std::vector<uint8_t> payload(100);
    size_t got = 0;
    // Fields are set by position: the stream, no powers, a zero stride and the length, in the same
    // order as the decode calls' first arguments.
    const symbol_stream_in in = {stream.data(), nullptr, 0, stream.size()};
    const payload_out out = {payload.data(), payload.size(), &got, nullptr};
    // The walk begins at index 43, right after the header.
    ASSERT_EQ(demod_payload_symbols(&in, 43, 0, &out), 0);
    EXPECT_EQ(got, 16u);
    // Two pilots and nothing after them.
    stream.push_back(1);
    const symbol_stream_in in1 = {stream.data(), nullptr, 0, stream.size()};
    ASSERT_EQ(demod_payload_symbols(&in1, 43, 0, &out), 0);
    // The pilots are skipped, not counted, so got stays 16.
    EXPECT_EQ(got, 16u);
    std::vector<uint8_t> longer(stream);
    longer.push_back(9);
    const symbol_stream_in in2 = {longer.data(), nullptr, 0, longer.size()};
    ASSERT_EQ(demod_payload_symbols(&in2, 43, 0, &out), 0);
    // The symbol after the pilot pair is payload again: 17 symbols, the last being the appended 9.
    // This shows that the pilots at indices 59 and 60 were both skipped.
    EXPECT_EQ(got, 17u);
    EXPECT_EQ(payload[16], 9);
    const symbol_stream_in past_end = {longer.data(), nullptr, 0, longer.size()};
    // A start past the stream's end is not an error: the call returns 0 with no symbols.
    ASSERT_EQ(demod_payload_symbols(&past_end, 500, 0, &out), 0);
    EXPECT_EQ(got, 0u);
}

TEST(SymbolStream, Nibbles)
{
    const uint8_t bytes[2] = {0xA5, 0x3C};
    uint8_t nibbles[4];
    // Each byte splits high nibble first, so 0xA5 gives 0xA then 0x5, and 2 bytes give 4 nibbles.
    ASSERT_EQ(movra_modem_bytes_to_nibbles(bytes, 2, nibbles), 4u);
    EXPECT_EQ(nibbles[0], 0xA);
    EXPECT_EQ(nibbles[1], 0x5);
    EXPECT_EQ(nibbles[3], 0xC);
    const uint8_t odd[5] = {0x1A, 0x2B, 0x3C, 0x4D, 0x5E};
    uint8_t back[3] = {0, 0, 0x77};
    // Five nibbles make two bytes: the fifth is dropped and back[2] keeps its 0x77. Only the low
    // four bits of each nibble are used, so 0x1A and 0x2B pack to 0xAB.
    ASSERT_EQ(movra_modem_nibbles_to_bytes(odd, 5, back), 2u);
    EXPECT_EQ(back[0], 0xAB);
    EXPECT_EQ(back[1], 0xCD);
    EXPECT_EQ(back[2], 0x77);
}
