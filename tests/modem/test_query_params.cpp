// The time parameter and query parameters.
#include "movra_modem.h"

#include <gtest/gtest.h>

#include <string>

// The cases show that the parser takes the value of a word beginning "T=" and that the last such
// word wins. It returns -2 for an empty, non-numeric, overflowing or above-3600 value, and -5 when
// no word starts with "T=" ("XT=5" does not count).
TEST(QueryParams, TimeParameter)
{
    struct Case {
        const char *text;
        int rc;
        uint32_t seconds;
    };
    const Case cases[] = {
        {"T=3600", 0, 3600},
        {"T=0", 0, 0},
        {"WAIT T=120 PLEASE", 0, 120},
        {"T=10 T=20", 0, 20},
        {"T=3601", -2, 0},
        {"T=", -2, 0},
        {"T=12s", -2, 0},
        {"T=99999999999", -2, 0},
        {"A=5", -5, 0},
        {"", -5, 0},
        {"T", -5, 0},
        {"XT=5", -5, 0},
    };
    for (const Case &c : cases) {
        // s starts at 7 so the check below can prove the output is left untouched whenever the
        // parse fails.
        uint32_t s = 7;
        EXPECT_EQ(movra_modem_time_param_parse(c.text, &s), c.rc) << c.text;
        EXPECT_EQ(s, c.rc == 0 ? c.seconds : 7u) << c.text;
    }
    uint32_t s = 0;
    // A null text counts as no parameter (-5), while a null output pointer is an argument fault
    // (-1).
    EXPECT_EQ(movra_modem_time_param_parse(nullptr, &s), -5);
    EXPECT_EQ(movra_modem_time_param_parse("T=5", nullptr), -1);
}

TEST(QueryParams, TimeParameterFormat)
{
    char out[8];
    size_t len = 0;
    EXPECT_EQ(movra_modem_time_param_format(3600, out, sizeof out, &len), 0);
    EXPECT_STREQ(out, "T=3600");
    EXPECT_EQ(len, 6u);
    EXPECT_EQ(movra_modem_time_param_format(0, out, sizeof out, &len), 0);
    EXPECT_STREQ(out, "T=0");
    EXPECT_EQ(movra_modem_time_param_format(3601, out, sizeof out, &len), -2);
    // Six bytes hold "T=3600" but not its terminator, so the call returns -7. Seven bytes are
    // enough, as the next line shows, and the length pointer may then be null.
    EXPECT_EQ(movra_modem_time_param_format(3600, out, 6, &len), -7);
    EXPECT_EQ(movra_modem_time_param_format(3600, out, 7, nullptr), 0);
    EXPECT_EQ(movra_modem_time_param_format(1, nullptr, 7, nullptr), -1);
}

// The text after the leading "?" becomes q.text once the W=, N=, S= and P= words are taken out. W
// is given in seconds and stored in milliseconds, so 60 becomes 60000.
TEST(QueryParams, Query)
{
    movra_modem_query_t q;
    ASSERT_EQ(movra_modem_query_parse("? QTH LOC W=60 N=2", &q), 0);
    EXPECT_STREQ(q.text, "QTH LOC");
    EXPECT_EQ(q.len, 7u);
    EXPECT_EQ(q.wait_ms, 60000u);
    EXPECT_EQ(q.count, 2u);
    EXPECT_EQ(q.policy, 0);
    EXPECT_EQ(q.reply, 0);

    // A bare "?" yields the defaults: text "SNR", a wait of 600000 ms and a count of 3.
    ASSERT_EQ(movra_modem_query_parse("?", &q), 0);
    EXPECT_STREQ(q.text, "SNR");
    EXPECT_EQ(q.len, 3u);
    EXPECT_EQ(q.wait_ms, 600000u);
    EXPECT_EQ(q.count, 3u);

    // No space is needed after "?" and runs of spaces are tolerated. W=3600 and N=255 are the
    // largest values accepted, and S=D and P=T set policy 3 and reply 1.
    ASSERT_EQ(movra_modem_query_parse("?QTH  S=D P=T  W=3600 N=255", &q), 0);
    EXPECT_STREQ(q.text, "QTH");
    EXPECT_EQ(q.policy, 3);
    EXPECT_EQ(q.reply, 1);
    EXPECT_EQ(q.wait_ms, 3600000u);
    EXPECT_EQ(q.count, 255u);

    // Other key=value words belong to the text.
    ASSERT_EQ(movra_modem_query_parse("A=5", &q), 0);
    EXPECT_STREQ(q.text, "A=5");
}

TEST(QueryParams, BadParameters)
{
    // W must be 1..3600, N 1..255, and S and P take one recognised letter. "QTH P=TT" shows that a
    // bad parameter after text words still fails.
    const char *bad[] = {"W=0", "W=3601", "W=", "W=1x", "N=0", "N=256", "S=X", "S=NN",
                         "S=", "P=Y", "P=", "QTH P=TT"};
    for (const char *text : bad) {
        movra_modem_query_t q;
        EXPECT_EQ(movra_modem_query_parse(text, &q), -2) << text;
    }
    movra_modem_query_t q;
    // The record keeps what came before the bad parameter.
    EXPECT_EQ(movra_modem_query_parse("QTH N=5 W=0", &q), -2);
    EXPECT_EQ(q.count, 5u);
    EXPECT_STREQ(q.text, "QTH");
    EXPECT_EQ(movra_modem_query_parse(nullptr, &q), -1);
    EXPECT_EQ(movra_modem_query_parse("?", nullptr), -1);
}

// Words are kept whole. A word that would push the text past 127 characters is dropped while later
// words are still tried: 100 + 1 + 25 = 126. When no word fits, the text falls back to the default
// "SNR".
TEST(QueryParams, QueryTextKeepsWithin127Characters)
{
    const std::string w100(100, 'A'), w30(30, 'B'), w25(25, 'C');
    const std::string text = w100 + " " + w30 + " " + w25;
    movra_modem_query_t q;
    ASSERT_EQ(movra_modem_query_parse(text.c_str(), &q), 0);
    // 100 + 1 + 30 > 127: the second word is dropped, the third still fits (100 + 25 + 1).
    EXPECT_EQ(std::string(q.text), w100 + " " + w25);
    EXPECT_EQ(q.len, 126u);
    const std::string huge(300, 'Z');
    ASSERT_EQ(movra_modem_query_parse(huge.c_str(), &q), 0);
    EXPECT_STREQ(q.text, "SNR");
}
