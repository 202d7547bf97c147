// Fixed-point formatting and the small number parsers of the text forms.
#include "text/text_numbers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

using namespace movra_modem_internal;

namespace {

std::string fixed(double v, int decimals, size_t cap = 64)
{
    char buf[64];
    // cap may be smaller than the 64-byte buffer, to test cutting, but must never exceed it.
    return format_fixed_point(buf, cap, v, decimals);
}

} // namespace

TEST(TextNumbers, FixedPointRounding)
{
    struct Case {
        double value;
        int decimals;
        const char *text;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // Halves round away from zero, so 2.25 gives 2.3 and -2.25 gives -2.3, and a result that
    // rounds to zero prints with no minus sign. NaN, infinities and values too large for the
    // scaled integer print as zero with the requested decimals; with one decimal the cut lies
    // between 8.9e17 and 9.2e17. Negative decimals act as 0 and more than 18 act as 18.
    const Case cases[] = {
        {2.25, 1, "2.3"},
        {-2.25, 1, "-2.3"},
        {0.0125, 4, "0.0125"},
        {-3.5, 1, "-3.5"},
        {12.0, 1, "12.0"},
        {-0.04, 1, "0.0"},
        {0.05, 1, "0.1"},
        {-0.05, 1, "-0.1"},
        {5.0, 0, "5"},
        {0.999951, 4, "1.0000"},
        {nan, 1, "0.0"},
        {inf, 1, "0.0"},
        {-inf, 4, "0.0000"},
        {1e300, 1, "0.0"},
        {-1e300, 1, "0.0"},
        // Values at the edge of the 64-bit range must not overflow the conversion.
        {9.223372036854775807e18, 0, "0"},
        {-9.223372036854775808e18, 0, "0"},
        {9.2e17, 1, "0.0"},
        {8.9e17, 1, "890000000000000000.0"},
        {1.5, -3, "2"},
        {1.0, 40, "1.000000000000000000"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(fixed(c.value, c.decimals), c.text) << c.value << " /" << c.decimals;
}

TEST(TextNumbers, FixedPointCutsToCapacity)
{
    // The full text "-12.5" is cut to fit 3 characters plus the terminator, not rounded again.
    EXPECT_EQ(fixed(-12.5, 1, 4), "-12");
    EXPECT_EQ(fixed(-12.5, 1, 1), "");
    char buf[1] = {'x'};
    // With capacity 0 the buffer pointer is still returned and not even a terminator is written.
    EXPECT_EQ(format_fixed_point(buf, 0, 1.0, 1), buf);
    EXPECT_EQ(buf[0], 'x');
}

TEST(TextNumbers, ParseDecimal)
{
    struct Case {
        const char *text;
        int ok;
        double value;
    };
    // Accepted forms are an optional sign, then digits with an optional point and at least one
    // digit on either side. Exponents, spaces, commas, repeated signs or points, and the words inf
    // and nan are refused.
    const Case cases[] = {
        {"5", 1, 5.0},     {"-3.5", 1, -3.5}, {"+.5", 1, 0.5}, {"7.", 1, 7.0},
        {"0.0125", 1, 0.0125}, {"-0", 1, 0.0},
        {"", 0, 0},        {".", 0, 0},       {"-", 0, 0},     {"+", 0, 0},
        {"1e3", 0, 0},     {" 5", 0, 0},      {"5 ", 0, 0},    {"5,0", 0, 0},
        {"--5", 0, 0},     {"5.0.0", 0, 0},   {"inf", 0, 0},   {"nan", 0, 0},
    };
    for (const Case &c : cases) {
        double v = 42.0;
        EXPECT_EQ(parse_decimal(c.text, &v), c.ok) << c.text;
        if (c.ok) {
            EXPECT_DOUBLE_EQ(v, c.value) << c.text;
        } else {
            // On refusal the output keeps its 42 sentinel, so the callee must not write it.
            EXPECT_EQ(v, 42.0) << c.text;
        }
    }
    // A digit run long enough to overflow a double is refused, not returned as infinity.
    const std::string huge(400, '9');
    double v = 0;
    EXPECT_EQ(parse_decimal(huge.c_str(), &v), 0);
    EXPECT_EQ(parse_decimal(nullptr, &v), 0);
}

TEST(TextNumbers, UintToken)
{
    struct Case {
        const char *text;
        uint32_t value;
    };
    // A token ends at a space or at the end of the string, and any other character after the
    // digits refuses it. 4294967289 is the largest value accepted; 4294967290 and above give
    // UINT_TOKEN_NONE, as do signs and leading spaces.
    const Case cases[] = {
        {"0", 0},
        {"60", 60},
        {"60 rest", 60},
        {"4294967289", 4294967289u},
        {"4294967290", UINT_TOKEN_NONE},
        {"99999999999", UINT_TOKEN_NONE},
        {"12x", UINT_TOKEN_NONE},
        {"", UINT_TOKEN_NONE},
        {"-1", UINT_TOKEN_NONE},
        {" 1", UINT_TOKEN_NONE},
    };
    for (const Case &c : cases)
        EXPECT_EQ(parse_uint_token(c.text), c.value) << c.text;
    EXPECT_EQ(parse_uint_token(nullptr), UINT_TOKEN_NONE);
}

TEST(TextNumbers, UintSpanAndTokenEquals)
{
    uint32_t v = 0;
    // Exactly n characters are read: "12345" with n=3 gives 123. The full 32-bit range is allowed,
    // but overflow, a non-digit or n=0 returns 0.
    EXPECT_EQ(parse_uint_span("12345", 3, &v), 1);
    EXPECT_EQ(v, 123u);
    EXPECT_EQ(parse_uint_span("4294967295", 10, &v), 1);
    EXPECT_EQ(v, 4294967295u);
    EXPECT_EQ(parse_uint_span("4294967296", 10, &v), 0);
    EXPECT_EQ(parse_uint_span("12a", 3, &v), 0);
    EXPECT_EQ(parse_uint_span("12", 0, &v), 0);
    // The first n characters must equal the whole word: length 2 of "SNR=5" is too short, and "SN"
    // cannot match "SNR".
    EXPECT_EQ(token_equals("SNR=5", 3, "SNR"), 1);
    EXPECT_EQ(token_equals("SNR=5", 2, "SNR"), 0);
    EXPECT_EQ(token_equals("SN", 2, "SNR"), 0);
}
