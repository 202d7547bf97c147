// Text codec: code tables, bit packing, character limits, malformed UTF-8 and decoding.
#include "movra_modem.h"
#include "text/text_codec.h"
#include "text/utf8.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace movra_modem_internal;

namespace {

typedef std::vector<uint8_t> Bytes;

const char *const ZHE = "\xD0\x96";  // Ж
const char *const YO = "\xD0\x81";   // Ё

// Allocates one byte more than cap, filled with 0xEE, but offers the encoder only cap bytes. Any
// nonzero return code gives an empty vector, so a caller can tell a refusal from an empty text
// only through rc_out.
Bytes encode(int format, const std::string &text, size_t cap = 600, int *rc_out = nullptr)
{
    std::vector<uint8_t> buf(cap + 1, 0xEE);
    size_t len = 0;
    const int rc = movra_modem_text_encode(format, text.c_str(), buf.data(), cap, &len);
    if (rc_out)
        *rc_out = rc;
    if (rc != 0)
        return {};
    // Only the len bytes the encoder reports are kept, so sentinel bytes past the packed text
    // never reach the test.
    return Bytes(buf.begin(), buf.begin() + (long)len);
}

// The address of a local zero byte stands in for an empty vector's data, because the decoder
// returns -1 on a null input even when the length is 0.
std::string decode(int format, const Bytes &packed, size_t cap = MOVRA_MODEM_TEXT_CAPACITY)
{
    std::vector<char> out(cap);
    const uint8_t dummy = 0;
    const int n = movra_modem_text_decode(format, packed.empty() ? &dummy : packed.data(),
                                          packed.size(), out.data(), cap);
    EXPECT_GE(n, 0);
    // The return value must equal the length of the terminated string, so it counts bytes without
    // the terminator.
    EXPECT_EQ((size_t)n, std::string(out.data()).size());
    return std::string(out.data());
}

std::string repeat(const std::string &s, size_t n)
{
    std::string out;
    for (size_t i = 0; i < n; ++i)
        out += s;
    return out;
}

/* The codes of a packed text, bits bits each. */
std::vector<unsigned> codes_of(const Bytes &packed, unsigned bits, size_t count)
{
    std::vector<unsigned> codes;
    for (size_t c = 0; c < count; ++c) {
        unsigned code = 0;
        for (unsigned i = 0; i < bits; ++i) {
            const size_t bit = c * bits + i;
            // Bits are read most significant first across byte borders. With 6 bits, code 1 takes
            // the low two bits of byte 0 and the high four of byte 1.
            code = (code << 1) | ((packed[bit / 8] >> (7 - bit % 8)) & 1u);
        }
        codes.push_back(code);
    }
    return codes;
}

} // namespace

TEST(TextCodec, CqSeventyThreeInLatin)
{
    // Format 2 gives C=3, Q=17, space=0, 7=34 and 3=30, since '0' is 27. Five 6-bit codes make 30
    // bits, which round up to 4 bytes with two bits spare.
    const Bytes p = encode(2, "CQ 73");
    ASSERT_EQ(p.size(), 4u);  // 30 bits
    EXPECT_EQ(codes_of(p, 6, 5), (std::vector<unsigned>{3, 17, 0, 34, 30}));
    EXPECT_EQ(p[3] & 0x03, 0);  // spare low bits are zero
    EXPECT_EQ(decode(2, p), "CQ 73");
}

TEST(TextCodec, CodeTables)
{
    struct Case {
        int format;
        std::string ch;
        int code;
    };
    // A code of -1 means the character has no code in that format. The rows show the layouts:
    // format 1 is space, 33 Cyrillic letters with Ё at 7, digits from 34 and punctuation 44..62.
    // Format 2 is Latin 1..26, digits 27..36 and punctuation 37..55. Format 3 is Cyrillic 1..33,
    // Latin 34..59, digits 60..69 and punctuation 70..88.
    const Case cases[] = {
        {1, " ", 0},  {1, "\xD0\x90", 1}, {1, "\xD0\x95", 6}, {1, YO, 7}, {1, ZHE, 8},
        {1, "\xD0\xAF", 33}, {1, "0", 34}, {1, "9", 43}, {1, ".", 44}, {1, "?", 47},
        {1, "*", 62}, {1, "A", -1},
        {2, "A", 1},  {2, "Z", 26}, {2, "0", 27}, {2, "9", 36}, {2, ".", 37}, {2, "?", 40},
        {2, "*", 55}, {2, YO, -1},
        {3, "\xD0\x90", 1}, {3, YO, 7}, {3, "\xD0\xAF", 33}, {3, "A", 34}, {3, "Z", 59},
        {3, "0", 60}, {3, "9", 69}, {3, ".", 70}, {3, "?", 73}, {3, "*", 88},
        {3, "a", -1}, {3, "@", -1}, {3, "\\", 83}, {3, "|", 84},
    };
    for (const Case &c : cases) {
        uint32_t cp = 0;
        // Each case string is exactly one well-formed character, so the decoder's return value is
        // not needed.
        utf8_decode((const uint8_t *)c.ch.data(), c.ch.size(), &cp);
        EXPECT_EQ(text_char_code(c.format, cp), c.code) << c.format << " " << c.ch;
        // Only assigned codes are expected to map back to the same code point.
        if (c.code >= 0) {
            EXPECT_EQ(text_code_char(c.format, (unsigned)c.code), cp) << c.format << " " << c.ch;
        }
    }
    // Unassigned codes read as "?".
    EXPECT_EQ(text_code_char(1, 63), uint32_t('?'));
    EXPECT_EQ(text_code_char(2, 56), uint32_t('?'));
    EXPECT_EQ(text_code_char(3, 89), uint32_t('?'));
    EXPECT_EQ(text_code_char(3, 127), uint32_t('?'));
    // The 19 punctuation marks share one ordering, so '*' at index 18 is 62 - 44 in format 1 and
    // 88 - 70 in format 3.
    EXPECT_EQ(punct_index('.'), 0);
    EXPECT_EQ(punct_index('*'), 18);
    EXPECT_EQ(punct_index('@'), -1);
    // Code point 0x12E has the same low byte as '.', and it must still be rejected rather than cut
    // to a byte.
    EXPECT_EQ(punct_index(0x2E + 0x100), -1);
}

TEST(TextCodec, UnknownCharactersBecomeQuestionMarks)
{
    const Bytes ab = encode(1, "AB");
    // 47 is the format-1 code of '?', so unknown characters are stored as real question marks, not
    // dropped.
    EXPECT_EQ(codes_of(ab, 6, 2), (std::vector<unsigned>{47, 47}));
    EXPECT_EQ(decode(1, ab), "??");
    for (int format = 1; format <= 3; ++format)
        EXPECT_EQ(decode(format, encode(format, "hello")), "?????") << format;
    EXPECT_EQ(codes_of(encode(1, YO), 6, 1), std::vector<unsigned>{7});
    // Ё keeps code 7 in both Cyrillic formats. Format 2 has no Ё, so it comes back as '?'.
    EXPECT_EQ(codes_of(encode(3, YO), 7, 1), std::vector<unsigned>{7});
    EXPECT_EQ(decode(2, encode(2, YO)), "?");
}

TEST(TextCodec, ThreeLettersLeaveAFillSpaceThatIsTrimmed)
{
    // Three 6-bit codes take 18 bits, which round up to 3 bytes. The 6 zero bits left over read as
    // a fourth code 0, a space, and decoding drops it.
    const Bytes p = encode(2, "ABC");
    ASSERT_EQ(p.size(), 3u);
    EXPECT_EQ(decode(2, p), "ABC");
}

TEST(TextCodec, MalformedUtf8)
{
    struct Case {
        const char *name;
        std::string text;
        std::string decoded;
    };
    // Each byte that does not start a valid sequence becomes its own '?', so an overlong or
    // surrogate form yields one mark per byte. A well-formed code point with no table entry yields
    // a single mark.
    const Case cases[] = {
        {"overlong C0 80", "A\xC0\x80" "B", "A??B"},
        {"surrogate", "\xED\xA0\x80", "???"},
        {"stray continuation", "\x80Z", "?Z"},
        {"cut sequence", "Z\xD0", "Z?"},
        {"overlong E0", "\xE0\x80\x80", "???"},
        {"lead F5", "\xF5\x80\x80\x80", "????"},
        {"overlong F0", "\xF0\x80\x80\x80", "????"},
        {"valid 4-byte unknown", "\xF0\x9F\x98\x80", "?"},
        {"valid 3-byte unknown", "\xE2\x82\xAC", "?"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(decode(3, encode(3, c.text)), c.decoded) << c.name;
}

TEST(TextCodec, CharacterLimits)
{
    struct Case {
        int format;
        std::string text;
        int rc;
        size_t packed;
    };
    // A 512-byte buffer holds 4096 bits. At 6 bits, 682 characters need 4092 bits and 683 need
    // 4098. At 7 bits, 585 need 4095 and 586 need 4102. Over the limit gives -2 and no bytes.
    const Case cases[] = {
        {2, std::string(682, 'A'), 0, 512},
        {2, std::string(683, 'A'), -2, 0},
        {1, repeat(ZHE, 682), 0, 512},
        {1, repeat(ZHE, 683), -2, 0},
        {3, std::string(585, 'A'), 0, 512},
        {3, std::string(586, 'A'), -2, 0},
        // Malformed bytes count one character each.
        {2, std::string(683, '\x80'), -2, 0},
    };
    for (const Case &c : cases) {
        int rc = 0;
        const Bytes p = encode(c.format, c.text, 512, &rc);
        EXPECT_EQ(rc, c.rc) << c.format << " " << c.text.size();
        EXPECT_EQ(p.size(), c.packed);
    }
    // Too long is refused before anything is written.
    uint8_t buf[4] = {0xEE, 0xEE, 0xEE, 0xEE};
    size_t len = 0;
    // The buffer is only 4 bytes, yet the result is -2, not -7: the character count is checked
    // first, and buf[0] shows nothing was written.
    EXPECT_EQ(movra_modem_text_encode(2, std::string(683, 'A').c_str(), buf, 4, &len), -2);
    EXPECT_EQ(buf[0], 0xEE);
}

TEST(TextCodec, OutputTooSmall)
{
    uint8_t buf[3];
    size_t len = 0;
    EXPECT_EQ(movra_modem_text_encode(2, "ABCD", buf, 3, &len), 0);  // 24 bits fit exactly
    // Format 0 stores the raw bytes with no terminator, so "ABCD" needs 4 bytes and fails with -7,
    // while "ABC" fits 3 bytes exactly.
    EXPECT_EQ(movra_modem_text_encode(2, "ABCDE", buf, 3, &len), -7);
    EXPECT_EQ(movra_modem_text_encode(0, "ABCD", buf, 3, &len), -7);
    EXPECT_EQ(movra_modem_text_encode(0, "ABC", buf, 3, &len), 0);
    EXPECT_EQ(len, 3u);
}

TEST(TextCodec, LongestCyrillicTextDecodesWhole)
{
    // 682 two-byte characters: 1364 bytes of UTF-8 plus the terminator.
    const std::string text = repeat(ZHE, 682);
    const Bytes p = encode(1, text, 512);
    ASSERT_EQ(p.size(), 512u);
    EXPECT_GE(MOVRA_MODEM_TEXT_CAPACITY, 1366);
    EXPECT_EQ(decode(1, p, MOVRA_MODEM_TEXT_CAPACITY), text);
    // 585 7-bit codes fill 4095 of the 4096 bits. They decode to 1170 bytes, which must also fit
    // the capacity.
    const std::string mixed = repeat(YO, 585);
    EXPECT_EQ(decode(3, encode(3, mixed, 512), MOVRA_MODEM_TEXT_CAPACITY), mixed);
}

TEST(TextCodec, SmallOutputCutsAtACharacterBoundary)
{
    const Bytes p = encode(1, repeat(ZHE, 4));
    EXPECT_EQ(decode(1, p, 6), repeat(ZHE, 2));  // 2 x 2 bytes + terminator; a third does not fit
    // A capacity of 1 leaves room only for the terminator.
    EXPECT_EQ(decode(1, p, 1), "");
    const std::string ascii_then_cyr = std::string("AB") + ZHE;
    const Bytes raw(ascii_then_cyr.begin(), ascii_then_cyr.end());
    // "AB" plus the terminator takes 3 bytes, and adding the two-byte letter would need 5, so
    // decoding stops before it rather than splitting it.
    EXPECT_EQ(decode(0, raw, 4), "AB");  // the two-byte letter would need 5
}

TEST(TextCodec, Utf8FormatDecoding)
{
    // In format 0 decoding stops at the first byte that cannot start or finish a valid sequence: a
    // cut sequence, a stray continuation or 0xFF. Later valid bytes such as the final 'B' are
    // dropped too.
    EXPECT_EQ(decode(0, Bytes{0x41, 0x42, 0xE2, 0x82}), "AB");
    EXPECT_EQ(decode(0, Bytes{0x41, 0x80, 0x42}), "A");
    EXPECT_EQ(decode(0, Bytes{0x41, 0xFF}), "A");
    EXPECT_EQ(decode(0, Bytes{'H', 'I', ' ', ' '}), "HI  ");  // trailing spaces stay
    const std::string cyr = std::string("Q ") + ZHE;
    EXPECT_EQ(decode(0, Bytes(cyr.begin(), cyr.end())), cyr);
}

TEST(TextCodec, TrailingSpacesAndEmptyText)
{
    // The packed formats drop trailing spaces on decode, while format 0 returns the bytes as
    // stored.
    EXPECT_EQ(decode(2, encode(2, "HI   ")), "HI");
    EXPECT_EQ(decode(0, encode(0, "HI   ")), "HI   ");
    for (int format = 0; format <= 3; ++format) {
        int rc = -99;
        // Empty text succeeds in every format with zero bytes, and decoding zero bytes gives an
        // empty string.
        const Bytes p = encode(format, "", 16, &rc);
        EXPECT_EQ(rc, 0);
        EXPECT_TRUE(p.empty());
        EXPECT_EQ(decode(format, p), "");
    }
}

TEST(TextCodec, Arguments)
{
    uint8_t buf[8];
    size_t len = 0;
    char out[8];
    EXPECT_EQ(movra_modem_text_encode(4, "A", buf, 8, &len), -1);
    EXPECT_EQ(movra_modem_text_encode(-1, "A", buf, 8, &len), -1);
    EXPECT_EQ(movra_modem_text_encode(2, nullptr, buf, 8, &len), -1);
    EXPECT_EQ(movra_modem_text_encode(2, "A", nullptr, 8, &len), -1);
    EXPECT_EQ(movra_modem_text_encode(2, "A", buf, 8, nullptr), -1);
    EXPECT_EQ(movra_modem_text_decode(4, buf, 1, out, 8), -1);
    EXPECT_EQ(movra_modem_text_decode(2, nullptr, 1, out, 8), -1);
    EXPECT_EQ(movra_modem_text_decode(2, buf, 1, nullptr, 8), -1);
    // A decode capacity of 0 is refused, because not even the terminator would fit.
    EXPECT_EQ(movra_modem_text_decode(2, buf, 1, out, 0), -1);
    // Format 0 and unknown formats report 0 bits, which marks byte storage rather than fixed-width
    // codes.
    EXPECT_EQ(movra_modem_text_bits_per_char(0), 0);
    EXPECT_EQ(movra_modem_text_bits_per_char(1), 6);
    EXPECT_EQ(movra_modem_text_bits_per_char(2), 6);
    EXPECT_EQ(movra_modem_text_bits_per_char(3), 7);
    EXPECT_EQ(movra_modem_text_bits_per_char(4), 0);
}

TEST(TextCodec, EveryCodeRoundTrips)
{
    for (int format = 1; format <= 3; ++format) {
        const unsigned bits = text_bits_per_char(format);
        // Code 0, the space, is skipped, and the loop covers every other code up to 63 or 127.
        for (unsigned code = 1; code < (1u << bits); ++code) {
            const uint32_t c = text_code_char(format, code);
            // Unassigned codes read as '?' and are skipped, except the code that really is '?'.
            if (c == '?' && code != (unsigned)text_char_code(format, '?'))
                continue;  // unassigned
            EXPECT_EQ(text_char_code(format, c), (int)code) << format << " " << code;
        }
    }
}
