// Header demodulation from audio with three-copy combining, and the strict header check.
#include "air/air_header.h"
#include "air/mode_word.h"
#include "air/tone_plan.h"
#include "demod/header_demod.h"
#include "support_signal.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

using namespace movra_modem_internal;

namespace {

// L is the symbol length in samples. At the 12000 Hz rate used throughout, that is 0.2 s per
// symbol.
const size_t L = 2400;

// EXPECT_EQ here records a failed write without stopping the helper. The caller then compares
// against whatever the buffer holds.
std::vector<uint8_t> header_for(const uint8_t mode[4], size_t length)
{
    std::vector<uint8_t> h(HEADER_SYMBOLS);
    EXPECT_EQ(write_air_header(mode_word_pack(mode), length, h.data(), h.size()), 0);
    return h;
}

// The signal is lead samples of silence, then one L-sample tone per header symbol, shifted by
// offset_hz. Half a symbol of silence follows the header.
test_signal render(const std::vector<uint8_t> &header, size_t lead, double offset_hz = 0.0)
{
    test_signal sig;
    sig.silence(lead);
    for (uint8_t s : header)
        sig.tone(data_symbol_to_tone(s, 0), 0, L, offset_hz);
    sig.silence(L / 2);
    return sig;
}

} // namespace

TEST(HeaderDemod, ReadsHeaderAndPassesCheck)
{
    const uint8_t mode[4] = {1, 4, 2, 3};
    std::vector<uint8_t> sent = header_for(mode, 517);
    test_signal sig = render(sent, 700, -17.0);
    uint8_t got[43];
    uint16_t lenient = 0;
    ASSERT_EQ(demod_header(sig.samples.data(), sig.samples.size(), 12000, 700, L, -17.0, 1.0, got,
                           &lenient), 0);
    EXPECT_EQ(std::vector<uint8_t>(got, got + 43), sent);
    EXPECT_EQ(lenient, mode_word_pack(mode));
    uint8_t read_mode[4] = {};
    size_t length = 0;
    // header_accept returns 1 and fills in both the mode nibbles and the length carried by the
    // header.
    EXPECT_EQ(header_accept(got, read_mode, &length), 1);
    EXPECT_EQ(std::memcmp(read_mode, mode, 4), 0);
    EXPECT_EQ(length, 517u);
    EXPECT_EQ(check_header(sig.samples.data(), sig.samples.size(), 12000, 700, L, -17.0, 1.0), 1);
}

TEST(HeaderDemod, DisagreeingCopyIsOutvotedBySummedPowers)
{
    const uint8_t mode[4] = {1, 1, 1, 0};
    std::vector<uint8_t> sent = header_for(mode, 30);
    // The mode and length fields hold copy k of nibble j at field start + 4k + j. So +4+1 is copy
    // 1 of nibble 1, and +2 is copy 0 of nibble 2. Each damaged nibble is wrong in just one copy,
    // so the two intact copies dominate the summed powers.
    std::vector<uint8_t> damaged = sent;
    damaged[HEADER_MODE_AT + 4 + 1] ^= 0x5;   // second copy of the mode's second nibble
    damaged[HEADER_LENGTH_AT + 2] ^= 0x3;     // first copy of a length nibble
    damaged[HEADER_CRC_LOW_AT + 2] ^= 0x8;    // third copy of the CRC's low nibble
    test_signal sig = render(damaged, 0);
    uint8_t got[43];
    ASSERT_EQ(demod_header(sig.samples.data(), sig.samples.size(), 12000, 0, L, 0.0, 1.0, got,
                           nullptr), 0);
    EXPECT_EQ(std::vector<uint8_t>(got, got + 43), sent);
    EXPECT_EQ(check_header(sig.samples.data(), sig.samples.size(), 12000, 0, L, 0.0, 1.0), 1);

    // The copies' own decisions are kept as they were heard, and still vote as the combination.
    uint8_t combined[43], own[43];
    ASSERT_EQ(demod_header_keeping_copies(sig.samples.data(), sig.samples.size(), 12000, 0, L,
                                          0.0, 1.0, combined, own, nullptr), 0);
    EXPECT_EQ(std::vector<uint8_t>(combined, combined + 43), sent);
    // own keeps each copy's individual decision, so it reproduces the damaged symbols exactly.
    // Agreement is still 1 because in every field two of three copies match the combined result.
    EXPECT_EQ(std::vector<uint8_t>(own, own + 43), damaged);
    EXPECT_EQ(header_copies_agree(combined, own), 1);
}

TEST(HeaderDemod, CopiesAgreeOnlyWhenTheirOwnVoteMatchesTheCombination)
{
    const uint8_t mode[4] = {1, 4, 5, 4};
    const std::vector<uint8_t> sent = header_for(mode, 65);
    struct Row { const char *what; std::vector<size_t> changed; int agree; };
    // A single disagreeing copy leaves a two-of-three majority that matches the combination. Two
    // wrong copies leave no such majority. Symbols 0 to 3 are sync and are never compared.
    const Row rows[] = {
        {"as sent", {}, 1},
        {"one copy of a mode nibble off", {HEADER_MODE_AT + 3}, 1},
        {"two copies of a mode nibble off", {HEADER_MODE_AT + 3, HEADER_MODE_AT + 7}, 0},
        {"two copies of a length nibble off", {HEADER_LENGTH_AT + 1, HEADER_LENGTH_AT + 9}, 0},
        {"two copies of the CRC low nibble off", {HEADER_CRC_LOW_AT, HEADER_CRC_LOW_AT + 2}, 0},
        {"sync symbols are not copies", {0, 1, 2, 3}, 1},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.what);
        std::vector<uint8_t> own = sent;
        for (size_t i : r.changed)
            own[i] = (uint8_t)((own[i] + 1 + i % 3) & 0x0F); // differently off for each copy
        EXPECT_EQ(header_copies_agree(sent.data(), own.data()), r.agree);
    }
    // Without the copies' own decisions there is nothing to compare, and the answer is 0.
    EXPECT_EQ(header_copies_agree(sent.data(), nullptr), 0);
}

// A read whose clock is misjudged by 3.5 % drifts by a symbol and a half along the header. Here
// it starts a fifth of a symbol early, so the first copies are read in place and the last ones
// a symbol late: the copies disagree, whatever their combination says.
TEST(HeaderDemod, ReadWithMisjudgedClockHasDisagreeingCopies)
{
    const uint8_t mode[4] = {1, 4, 5, 4};
    const size_t lead = L;
    test_signal sig = render(header_for(mode, 65), lead);
    sig.silence(2 * L); // room for the stretched read
    uint8_t combined[43], own[43];
    // The read starts 480 samples early and uses a symbol length of 2484 instead of 2400.
    ASSERT_EQ(demod_header_keeping_copies(sig.samples.data(), sig.samples.size(), 12000,
                                          lead - L / 5, L * 1.035, 0.0, 1.0, combined, own,
                                          nullptr), 0);
    EXPECT_EQ(header_copies_agree(combined, own), 0);
    // The same signal read at the true start and symbol length gives copies that agree, so the
    // disagreement above comes only from the misjudged clock.
    ASSERT_EQ(demod_header_keeping_copies(sig.samples.data(), sig.samples.size(), 12000, lead, L,
                                          0.0, 1.0, combined, own, nullptr), 0);
    EXPECT_EQ(header_copies_agree(combined, own), 1);
}

TEST(HeaderDemod, ShortBufferAndBadLengths)
{
    const uint8_t mode[4] = {1, 1, 1, 0};
    test_signal sig = render(header_for(mode, 30), 0);
    uint8_t got[43];
    std::memset(got, 0xAA, sizeof got);
    const float *s = sig.samples.data();
    // 43 * L samples are exactly enough for a header read from sample 0.
    EXPECT_EQ(demod_header(s, 43 * L, 12000, 0, L, 0.0, 1.0, got, nullptr), 0);
    // Starting one sample later needs one sample more than is given, so the read is refused with
    // -7. A start far past the end is refused the same way.
    EXPECT_EQ(demod_header(s, 43 * L, 12000, 1, L, 0.0, 1.0, got, nullptr), -7);
    EXPECT_EQ(demod_header(s, 43 * L, 12000, 100 * L, L, 0.0, 1.0, got, nullptr), -7);
    // Symbol lengths of 0.4 and -5 samples, and a null sample pointer, are argument errors (-1).
    // They are not short-buffer errors.
    EXPECT_EQ(demod_header(s, 43 * L, 12000, 0, 0.4, 0.0, 1.0, got, nullptr), -1);
    EXPECT_EQ(demod_header(s, 43 * L, 12000, 0, -5.0, 0.0, 1.0, got, nullptr), -1);
    EXPECT_EQ(demod_header(nullptr, 43 * L, 12000, 0, L, 0.0, 1.0, got, nullptr), -1);
    // check_header returns 0 for a buffer one sample too short, rather than a negative code.
    EXPECT_EQ(check_header(s, 43 * L - 1, 12000, 0, L, 0.0, 1.0), 0);
}

TEST(HeaderDemod, AcceptRejectsEachFailedCheck)
{
    const uint8_t good[4] = {1, 6, 5, 4};
    struct Row { const char *what; uint16_t word; size_t length; int accepted; };
    const uint8_t slow_band0[4] = {1, 0, 5, 0}; // fastest speed in the 20 Hz band
    // write_air_header succeeds for every row, so each rejection comes from header_accept. Length
    // 1056 passes, while 1057 and 0 fail. Setting mask 0x1000 in the mode word, or using a mode
    // outside the valid set, also fails.
    const Row rows[] = {
        {"valid", mode_word_pack(good), 1056, 1},
        {"length 1057", mode_word_pack(good), 1057, 0},
        {"length 0", mode_word_pack(good), 0, 0},
        {"reserved bit", (uint16_t)(mode_word_pack(good) | 0x1000), 100, 0},
        {"invalid mode", mode_word_pack(slow_band0), 100, 0},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.what);
        uint8_t h[43];
        ASSERT_EQ(write_air_header(r.word, r.length, h, sizeof h), 0);
        EXPECT_EQ(header_accept(h, nullptr, nullptr), r.accepted);
    }
    uint8_t h[43];
    write_air_header(mode_word_pack(good), 200, h, sizeof h);
    // The same length bit is flipped in all three copies, so the copies still agree with each
    // other. Only the CRC can catch the change.
    for (size_t copy = 0; copy < 3; ++copy)
        h[HEADER_LENGTH_AT + 4 * copy + 3] ^= 1; // length changed in every copy: CRC fails
    EXPECT_EQ(header_accept(h, nullptr, nullptr), 0);
}
