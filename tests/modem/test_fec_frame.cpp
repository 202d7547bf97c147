// FEC framing: payload sizes, round trips in every kind and band, error correction and failures.
#include "fec/fec_frame.h"
#include "fec/interleaver.h"

#include "support_frames.h"

#include <gtest/gtest.h>

#include <vector>

using namespace movra_modem_internal;

namespace {

// Only the kind (mode byte 1) and the band (mode byte 3) vary in these tests. Bytes 0 and 2 are
// held at 1.
size_t count_for(size_t length, unsigned kind, unsigned band)
{
    const uint8_t mode[4] = {1, (uint8_t)kind, 1, (uint8_t)band};
    return movra_modem_payload_symbols(length, mode);
}

// rc is the encoder's result. symbols holds exactly the produced count on success and is empty on
// failure.
struct Encoded {
    int rc;
    std::vector<uint8_t> symbols;
};

Encoded encode(unsigned kind, unsigned band, const std::vector<uint8_t> &frame)
{
    Encoded e;
    // MAX_PAYLOAD_SYMBOLS is enough for any mode, as LargestFrameFitsEveryMode checks.
    e.symbols.resize(MAX_PAYLOAD_SYMBOLS);
    size_t count = 0;
    e.rc = fec_encode_payload(kind, band, frame.data(), frame.size(), e.symbols.data(),
                              e.symbols.size(), &count);
    e.symbols.resize(e.rc == 0 ? count : 0);
    return e;
}

} // namespace

TEST(FecFrame, PayloadSymbolCounts)
{
    // counts is indexed by kind 0..6. Kind 0 is the frame plus a two-byte CRC split into symbols:
    // (100 + 2) × 8 bits over 4-bit symbols in band 0 gives 204, and over 6-bit symbols in band 4
    // gives 136.
    struct Row { size_t length; unsigned band; size_t counts[7]; };
    const Row rows[] = {
        {100, 0, {204, 408, 410, 410, 408, 612, 816}},
        {100, 3, {164, 328, 329, 329, 328, 491, 654}},
        {100, 4, {136, 272, 273, 274, 272, 408, 544}},
        {1, 0, {6, 12, 14, 14, 12, 18, 24}},
        {101, 3, {165, 332, 331, 332, 330, 495, 660}},
    };
    for (const Row &r : rows)
        for (unsigned kind = 0; kind < 7; ++kind)
            EXPECT_EQ(count_for(r.length, kind, r.band), r.counts[kind])
                << "L=" << r.length << " band " << r.band << " kind " << kind;
    // An unknown kind, an unknown band or a null mode gives a count of 0 rather than an error
    // code.
    EXPECT_EQ(count_for(100, 7, 0), 0u);
    EXPECT_EQ(count_for(100, 0, 5), 0u);
    EXPECT_EQ(movra_modem_payload_symbols(100, nullptr), 0u);
}

TEST(FecFrame, LargestFrameFitsEveryMode)
{
    size_t largest = 0;
    for (unsigned band = 0; band < 5; ++band)
        for (unsigned kind = 0; kind < 7; ++kind) {
            size_t n = count_for(MOVRA_MODEM_MAX_FRAME_BYTES, kind, band);
            EXPECT_LE(n, MAX_PAYLOAD_SYMBOLS);
            largest = std::max(largest, n);
        }
    // In band 0, the kind 6 count is four times the kind 0 count. At 1056 bytes that is 4 × (1058
    // × 8 / 4) = 8464, and bands 1 and 2 reach the same count.
    EXPECT_EQ(largest, 8464u);
    for (unsigned band = 0; band < 3; ++band)
        EXPECT_EQ(count_for(1056, MOVRA_MODEM_FEC_LDPC_1_4, band), 8464u);
}

TEST(FecFrame, OddDataCountIsPaddedForRs)
{
    fec_layout lay;
    ASSERT_EQ(fec_layout_for(MOVRA_MODEM_FEC_RS_4_2, 3, 100, &lay), 0);
    EXPECT_EQ(lay.data_symbols, 164u);
    EXPECT_EQ(lay.total, 328u);
    // 101 bytes plus CRC is 824 bits, or 165 five-bit symbols in band 3. RS works on data pairs,
    // so 165 is padded to 166 coded data symbols, and 166 × 2 gives the total of 332.
    ASSERT_EQ(fec_layout_for(MOVRA_MODEM_FEC_RS_4_2, 3, 101, &lay), 0);
    EXPECT_EQ(lay.data_symbols, 165u);
    EXPECT_EQ(lay.coded_data, 166u);
    EXPECT_EQ(lay.total, 332u);

    // The pad symbol is a 0 data symbol, protected by the last pair's parity.
    std::vector<uint8_t> frame = random_frame(101, 4);
    Encoded e = encode(MOVRA_MODEM_FEC_RS_4_2, 3, frame);
    ASSERT_EQ(e.rc, 0);
    ASSERT_EQ(e.symbols.size(), 332u);
    // Interleaving scatters the symbols in the output. Deinterleaving restores plain order, so
    // index 165, just after data symbols 0..164, is the pad.
    ASSERT_EQ(deinterleave_symbols(e.symbols.data(), 332), 0);
    EXPECT_EQ(e.symbols[165], 0);
}

TEST(FecFrame, RoundTripEveryKindAndBand)
{
    const size_t lengths[] = {1, 2, 31, 101};
    for (unsigned kind = 0; kind < 7; ++kind)
        for (unsigned band = 0; band < 5; ++band)
            for (size_t length : lengths) {
                SCOPED_TRACE(testing::Message() << "kind " << kind << " band " << band << " L "
                                                << length);
                std::vector<uint8_t> frame = random_frame(length, kind * 31 + band + length);
                Encoded e = encode(kind, band, frame);
                ASSERT_EQ(e.rc, 0);
                ASSERT_EQ(e.symbols.size(), count_for(length, kind, band));
                // Every symbol must fit in the band's bit width, for example below 16 for a 4-bit
                // band.
                unsigned limit = 1u << movra_modem_band_bits_per_symbol(band);
                for (uint8_t s : e.symbols)
                    ASSERT_LT(s, limit);
                // Five extra 0xEE bytes act as a sentinel that catches any write past length.
                std::vector<uint8_t> out(length + 5, 0xEE);
                size_t got = 0;
                ASSERT_EQ(fec_decode_hard(kind, band, e.symbols.data(), e.symbols.size(), length,
                                          out.data(), out.size(), &got),
                          0);
                ASSERT_EQ(got, length);
                EXPECT_TRUE(std::equal(frame.begin(), frame.end(), out.begin()));
                EXPECT_EQ(out[length], 0xEE);
            }
}

TEST(FecFrame, ExtraSymbolsAreIgnoredAndOneShortIsRefused)
{
    std::vector<uint8_t> frame = random_frame(40, 1);
    for (unsigned kind = 0; kind < 7; ++kind) {
        Encoded e = encode(kind, 1, frame);
        ASSERT_EQ(e.rc, 0);
        std::vector<uint8_t> out(40);
        size_t got = 0;
        EXPECT_EQ(fec_decode_hard(kind, 1, e.symbols.data(), e.symbols.size() - 1, 40, out.data(),
                                  out.size(), &got),
                  -5)
            << kind;
        std::vector<uint8_t> longer = e.symbols;
        longer.insert(longer.end(), 30, 0x0F);
        EXPECT_EQ(fec_decode_hard(kind, 1, longer.data(), longer.size(), 40, out.data(),
                                  out.size(), &got),
                  0)
            << kind;
    }
}

// One wrong symbol in every codeword (data pair plus its two parity symbols) still decodes.
TEST(FecFrame, RsCorrectsOneSymbolInEveryCodeword)
{
    for (unsigned band = 0; band < 5; ++band) {
        std::vector<uint8_t> frame = random_frame(77, band + 10);
        Encoded e = encode(MOVRA_MODEM_FEC_RS_4_2, band, frame);
        ASSERT_EQ(e.rc, 0);
        // For RS the total is twice the coded data count, so data includes any pad symbol.
        size_t total = e.symbols.size(), data = total / 2;
        std::vector<uint8_t> plain = e.symbols;
        deinterleave_symbols(plain.data(), total);
        uint8_t mask = (uint8_t)((1u << movra_modem_band_bits_per_symbol(band)) - 1);
        for (size_t j = 0; j < data / 2; ++j) {
            // Codeword j is the data pair 2j and 2j+1 plus the parity symbols at the same offsets
            // after data. Choosing by j % 4 hits each of the four roles in turn.
            size_t positions[4] = {2 * j, 2 * j + 1, data + 2 * j, data + 2 * j + 1};
            size_t p = positions[j % 4];
            // The XOR value 1 + j % mask lies in 1..mask, so the symbol always changes and stays
            // in range. For example, in band 0 (mask 15) with j = 3, the symbol is XORed with 4.
            plain[p] = (uint8_t)((plain[p] ^ (1 + j % mask)) & mask);
            // A marker heard in place of a symbol is one wrong symbol, not a refusal.
            if (j == 1)
                plain[p] = (uint8_t)(mask + 3);
        }
        // The decoder takes symbols in interleaved order, so the corrupted plain order must be
        // interleaved again.
        interleave_symbols(plain.data(), total);
        std::vector<uint8_t> out(77);
        size_t got = 0;
        EXPECT_EQ(fec_decode_hard(MOVRA_MODEM_FEC_RS_4_2, band, plain.data(), total, 77,
                                  out.data(), out.size(), &got),
                  0)
            << band;
        EXPECT_EQ(out, frame);
    }
}

TEST(FecFrame, TwoErrorsInOneRsCodewordFail)
{
    std::vector<uint8_t> frame = random_frame(20, 2);
    Encoded e = encode(MOVRA_MODEM_FEC_RS_4_2, 0, frame);
    ASSERT_EQ(e.rc, 0);
    deinterleave_symbols(e.symbols.data(), e.symbols.size());
    // Both data symbols of the first codeword are changed, which exceeds one-symbol correction.
    // The result may be -4 or -3, depending on whether the failure shows before or at the CRC.
    e.symbols[0] ^= 1;
    e.symbols[1] ^= 2;
    interleave_symbols(e.symbols.data(), e.symbols.size());
    std::vector<uint8_t> out(20, 0x55);
    size_t got = 99;
    int rc = fec_decode_hard(MOVRA_MODEM_FEC_RS_4_2, 0, e.symbols.data(), e.symbols.size(), 20,
                             out.data(), out.size(), &got);
    EXPECT_TRUE(rc == -4 || rc == -3) << rc;
    // On failure, neither the output buffer nor got may be written.
    EXPECT_EQ(out[0], 0x55); // untouched on failure
    EXPECT_EQ(got, 99u);
}

TEST(FecFrame, ChangedCrcInRawGivesCrcError)
{
    std::vector<uint8_t> frame = random_frame(12, 3);
    Encoded e = encode(MOVRA_MODEM_FEC_RAW, 0, frame);
    ASSERT_EQ(e.rc, 0);
    deinterleave_symbols(e.symbols.data(), e.symbols.size());
    // In band 0, 12 data bytes take 2 × 12 = 24 four-bit symbols, so index 24 is the first CRC
    // symbol. XOR with 0x8 flips its top bit.
    e.symbols[2 * 12] ^= 0x8; // high nibble of the CRC's first byte
    interleave_symbols(e.symbols.data(), e.symbols.size());
    std::vector<uint8_t> out(12);
    size_t got = 0;
    EXPECT_EQ(fec_decode_hard(MOVRA_MODEM_FEC_RAW, 0, e.symbols.data(), e.symbols.size(), 12,
                              out.data(), out.size(), &got),
              -3);
}

TEST(FecFrame, SoftBitsOutvoteWrongHardSymbols)
{
    // Wrong hard symbols whose soft bits say "unknown" are repaired by the codes.
    for (unsigned kind = MOVRA_MODEM_FEC_CONV_1_2; kind <= MOVRA_MODEM_FEC_LDPC_1_4; ++kind) {
        std::vector<uint8_t> frame = random_frame(60, kind);
        Encoded e = encode(kind, 2, frame);
        ASSERT_EQ(e.rc, 0);
        size_t n = e.symbols.size();
        // Soft values are laid out six per symbol. Only the first four are filled, most
        // significant bit first: +40 for a 1 bit and -40 for a 0 bit.
        std::vector<int8_t> soft(6 * n);
        for (size_t i = 0; i < n; ++i)
            for (unsigned k = 0; k < 4; ++k)
                soft[6 * i + k] = ((e.symbols[i] >> (3 - k)) & 1) ? 40 : -40;
        // Every 23rd symbol from index 3 is inverted, and its soft values are zeroed so the
        // decoder treats those bits as unknown.
        for (size_t i = 3; i < n; i += 23) {
            e.symbols[i] ^= 0xF;
            for (unsigned k = 0; k < 4; ++k)
                soft[6 * i + k] = 0;
        }
        std::vector<uint8_t> out(60);
        size_t got = 0;
        EXPECT_EQ(fec_decode_soft(kind, 2, e.symbols.data(), soft.data(), n, 60, out.data(),
                                  out.size(), &got),
                  0)
            << kind;
        EXPECT_EQ(out, frame);
    }
}

TEST(FecFrame, ArgumentFaults)
{
    std::vector<uint8_t> frame(10, 1), symbols(8464), out(10);
    size_t count = 0, got = 0;
    // A null frame, an empty frame, 1057 bytes or band 5 gives -1, and kind 7 gives -8.
    EXPECT_EQ(fec_encode_payload(0, 0, nullptr, 10, symbols.data(), 8464, &count), -1);
    EXPECT_EQ(fec_encode_payload(0, 0, frame.data(), 0, symbols.data(), 8464, &count), -1);
    EXPECT_EQ(fec_encode_payload(0, 0, frame.data(), 1057, symbols.data(), 8464, &count), -1);
    EXPECT_EQ(fec_encode_payload(0, 5, frame.data(), 10, symbols.data(), 8464, &count), -1);
    EXPECT_EQ(fec_encode_payload(7, 0, frame.data(), 10, symbols.data(), 8464, &count), -8);
    // 10 bytes need 24 raw symbols in band 0, 48 for kind 1 and 48 for kind 4. Each capacity here
    // is at least one short, so each call returns -7.
    EXPECT_EQ(fec_encode_payload(0, 0, frame.data(), 10, symbols.data(), 23, &count), -7);
    EXPECT_EQ(fec_encode_payload(1, 0, frame.data(), 10, symbols.data(), 24, &count), -7);
    EXPECT_EQ(fec_encode_payload(4, 0, frame.data(), 10, symbols.data(), 47, &count), -7);

    EXPECT_EQ(fec_decode_hard(0, 0, nullptr, 100, 10, out.data(), 10, &got), -1);
    EXPECT_EQ(fec_decode_hard(0, 0, symbols.data(), 100, 10, out.data(), 10, nullptr), -1);
    // On decode, length 0, length 1057 or an output of 9 bytes for 10 gives -7, whereas encode
    // answers a bad length with -1.
    EXPECT_EQ(fec_decode_hard(0, 0, symbols.data(), 100, 0, out.data(), 10, &got), -7);
    EXPECT_EQ(fec_decode_hard(0, 0, symbols.data(), 100, 1057, out.data(), 2000, &got), -7);
    EXPECT_EQ(fec_decode_hard(0, 0, symbols.data(), 100, 10, out.data(), 9, &got), -7);
    EXPECT_EQ(fec_decode_hard(0, 9, symbols.data(), 100, 10, out.data(), 10, &got), -1);
    EXPECT_EQ(fec_decode_hard(9, 0, symbols.data(), 100, 10, out.data(), 10, &got), -8);
}
