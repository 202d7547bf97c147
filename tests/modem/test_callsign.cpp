// Callsign and pattern grammar (Latin and Cyrillic) and the wildcard matcher.
#include "movra_modem.h"
#include "text/callsign.h"

#include <gtest/gtest.h>

#include <string>

using namespace movra_modem_internal;

// Each row gives the expected results of callsign_valid and callsign_pattern_valid, both 1 or 0,
// for one input.
TEST(Callsign, Validity)
{
    struct Case {
        std::string text;
        int callsign;
        int pattern;
    };
    // The rows show that the pattern grammar accepts every callsign plus the wildcards '*', '$'
    // and '#'. Both functions refuse lower case, spaces and '?'. Both also refuse other two-byte
    // forms, and a lone lead byte with no continuation byte. The 32 and 33 'A' rows set the limit
    // at 32 characters.
    const Case cases[] = {
        {"UA9ABC", 1, 1},
        {"R1/UA3", 1, 1},
        {"RK3A-1", 1, 1},
        {"\xD0\x81\xD0\x96" "1", 1, 1},             // ЁЖ1
        {"\xD0\xAF\xD0\x90" "3", 1, 1},             // ЯА3
        {"ua3", 0, 0},
        {"", 0, 0},
        {std::string(32, 'A'), 1, 1},
        {std::string(33, 'A'), 0, 0},
        {std::string(16, '\xD0') , 0, 0},           // lead bytes without continuation
        {"UA\xD1\x8F", 0, 0},                        // lower-case я: lead byte D1
        {"\xD0\xB0", 0, 0},                          // lower-case а (U+0430) is not a capital
        {"UA 3", 0, 0},
        {"UA*", 0, 1},
        {"R$K#", 0, 1},
        {"*", 0, 1},
        {"UA?", 0, 0},
        {"\xC3\x84", 0, 0},                          // Ä: other two-byte forms are invalid
    };
    for (const Case &c : cases) {
        // Streaming c.text into the failure message shows which row failed, since one loop runs
        // the whole table.
        EXPECT_EQ(callsign_valid(c.text.c_str()), c.callsign) << c.text;
        EXPECT_EQ(callsign_pattern_valid(c.text.c_str()), c.pattern) << c.text;
    }
    // 32 Cyrillic characters are 64 bytes and still a callsign; 33 are not.
    std::string cyr32, cyr33;
    // The limit counts characters, not bytes: 32 two-byte characters make 64 bytes and pass, while
    // 33 'A' fail at 33 bytes.
    for (int i = 0; i < 32; ++i)
        cyr32 += "\xD0\x96";
    cyr33 = cyr32 + "\xD0\x96";
    EXPECT_EQ(callsign_valid(cyr32.c_str()), 1);
    EXPECT_EQ(callsign_valid(cyr33.c_str()), 0);
    // A null pointer gives 0 from both functions.
    EXPECT_EQ(callsign_valid(nullptr), 0);
    EXPECT_EQ(callsign_pattern_valid(nullptr), 0);
}

TEST(Callsign, CodePoints)
{
    // callsign_code_points fills at most this many entries and returns how many it wrote.
    uint32_t cps[MOVRA_MODEM_CALLSIGN_MAX_CHARS];
    // The two two-byte sequences decode to 0x401 and 0x416, and the digit decodes to its ASCII
    // value, giving a count of 3.
    ASSERT_EQ(callsign_code_points("\xD0\x81\xD0\x96" "1", cps), 3u);
    EXPECT_EQ(cps[0], 0x401u);
    EXPECT_EQ(cps[1], 0x416u);
    EXPECT_EQ(cps[2], uint32_t('1'));
    EXPECT_EQ(callsign_code_points("", cps), 0u);
    // A truncated sequence gives 0, not a partial count, as do empty and over-long input.
    EXPECT_EQ(callsign_code_points("\xD0", cps), 0u);
    EXPECT_EQ(callsign_code_points(std::string(33, 'A').c_str(), cps), 0u);
}

TEST(Callsign, PatternMatching)
{
    struct Case {
        const char *pattern;
        const char *callsign;
        int match;
    };
    // From the rows: '*' matches any run, including an empty one ("*ABC" matches "ABC"), but the
    // pattern must cover the whole callsign ("*ABC" fails on "XABCX"). '#' needs exactly one
    // letter, so "UA#*" fails on "UA". '$' takes a digit (R1K) and refuses a letter (RAK).
    // Matching is case sensitive.
    const Case cases[] = {
        {"UA#*", "UA9ABC", 1},
        {"UA#*", "UA3", 1},
        {"UA#*", "UA", 0},
        {"R$K*", "R1K", 1},
        {"R$K*", "RAK", 0},
        {"*", "UA9ABC", 1},
        {"*", "\xD0\x96\xD0\x96" "1", 1},
        {"*ABC", "ABC", 1},
        {"*ABC", "XABCX", 0},
        {"ua*", "UA3", 0},
        {"UA3", "UA3", 1},
        {"UA3", "UA4", 0},
        {"#", "\xD0\x81", 1},                  // Ё counts as a letter
        {"#", "-", 0},
        {"$", "A", 0},
        {"\xD0\x96*", "\xD0\x96" "A1", 1},
        {"U*A*1", "UXXAYY1", 1},
        {"*", "", 0},
        {"", "UA3", 0},
        {"UA3", "ua3", 0},
    };
    // An empty callsign fails even against "*", and an empty pattern matches nothing.
    for (const Case &c : cases)
        EXPECT_EQ(movra_modem_callsign_match(c.pattern, c.callsign), c.match)
            << c.pattern << " vs " << c.callsign;
    // A null pattern or a null callsign gives 0.
    EXPECT_EQ(movra_modem_callsign_match(nullptr, "UA3"), 0);
    EXPECT_EQ(movra_modem_callsign_match("*", nullptr), 0);
}
