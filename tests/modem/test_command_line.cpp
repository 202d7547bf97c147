// Command lines: letters, payloads and their limits, and formatting back.
#include "movra_modem.h"
#include "text/command_line.h"

#include <gtest/gtest.h>

#include <string>

using namespace movra_modem_internal;

TEST(CommandLine, Parse)
{
    // rc is the expected return code, kind the numeric command kind, and payload the expected
    // payload text.
    struct Case {
        std::string line;
        int rc;
        int kind;
        std::string payload;
    };
    // From the rows: leading spaces are skipped and the letter must be an upper-case command
    // letter. The letter must be followed by the end of the line or a space. Spaces after the
    // letter are dropped but trailing spaces are kept ("73 "). A blank line, "RX", "r 1" or an
    // unknown letter gives -5.
    const Case cases[] = {
        {"R SNR=5.0;SER=0.0100", 0, 7, "SNR=5.0;SER=0.0100"},
        {"  V", 0, 5, ""},
        {"Q   73 ", 0, 9, "73 "},
        {"? QTH", 0, 1, "QTH"},
        {"+", 0, 3, ""},
        {"*", 0, 4, ""},
        {"X ext", 0, 10, "ext"},
        {"RX", -5, 0, ""},
        {"r 1", -5, 0, ""},
        {"", -5, 0, ""},
        {"   ", -5, 0, ""},
        {"Z", -5, 0, ""},
    };
    for (const Case &c : cases) {
        movra_modem_command_t cmd;
        EXPECT_EQ(movra_modem_command_parse(c.line.c_str(), &cmd), c.rc) << c.line;
        // kind and payload are checked even on failure: a rejected line leaves kind 0 and an empty
        // payload.
        EXPECT_EQ(cmd.kind, c.kind) << c.line;
        EXPECT_EQ(std::string(cmd.payload), c.payload) << c.line;
        if (c.rc == 0) {
            EXPECT_EQ(cmd.len, c.payload.size());
        }
    }
}

TEST(CommandLine, PayloadLimit)
{
    movra_modem_command_t cmd;
    // The payload holds at most 511 bytes. At 512 the result is -2, yet kind and len are still set
    // and the payload is emptied.
    const std::string ok = "X " + std::string(511, 'A');
    EXPECT_EQ(movra_modem_command_parse(ok.c_str(), &cmd), 0);
    EXPECT_EQ(cmd.len, 511u);
    const std::string too_long = "X " + std::string(512, 'A');
    EXPECT_EQ(movra_modem_command_parse(too_long.c_str(), &cmd), -2);
    EXPECT_EQ(cmd.kind, 10);
    EXPECT_EQ(cmd.len, 512u);
    EXPECT_EQ(cmd.payload[0], '\0');
    EXPECT_EQ(movra_modem_command_parse(nullptr, &cmd), -1);
    EXPECT_EQ(movra_modem_command_parse("V", nullptr), -1);
}

TEST(CommandLine, ParseMessageNeedsCommandClass)
{
    movra_modem_command_t cmd;
    // Only a first argument of 2 is accepted here; 0 and 3 give -1.
    EXPECT_EQ(movra_modem_command_parse_message(2, "Q 73", &cmd), 0);
    EXPECT_EQ(cmd.kind, 9);
    EXPECT_EQ(movra_modem_command_parse_message(0, "Q 73", &cmd), -1);
    EXPECT_EQ(movra_modem_command_parse_message(3, "Q 73", &cmd), -1);
}

TEST(CommandLine, Format)
{
    char out[16];
    size_t len = 0;
    // The output is the letter, a space and the payload, NUL-terminated. len excludes the NUL, so
    // "Q 73" gives 4.
    EXPECT_EQ(movra_modem_command_format(9, "73", out, sizeof out, &len), 0);
    EXPECT_STREQ(out, "Q 73");
    EXPECT_EQ(len, 4u);
    // Kinds outside 1..10, here 11 and 0, give -1.
    EXPECT_EQ(movra_modem_command_format(11, "73", nullptr, 0, &len), -1);
    EXPECT_EQ(movra_modem_command_format(0, nullptr, out, sizeof out, &len), -1);
    // A null payload gives the bare letter, which fits in 2 bytes with its NUL.
    EXPECT_EQ(movra_modem_command_format(5, nullptr, out, 2, &len), 0);
    EXPECT_STREQ(out, "V");
    EXPECT_EQ(len, 1u);
    // A buffer too small for the text plus its NUL gives -7: "V" needs 2 bytes and "Q 73" needs 5.
    EXPECT_EQ(movra_modem_command_format(5, "", out, 1, &len), -7);
    EXPECT_EQ(movra_modem_command_format(9, "73", out, 4, &len), -7);
    // The length pointer may be null.
    EXPECT_EQ(movra_modem_command_format(9, "73", out, 5, nullptr), 0);
    // A zero-size buffer gives -1 rather than -7.
    EXPECT_EQ(movra_modem_command_format(1, "x", out, 0, nullptr), -1);
    // Kind k uses letters[k - 1]. Each formatted line must parse back to the same kind.
    const char *letters = "?H+*VBRWQX";
    for (int kind = 1; kind <= 10; ++kind) {
        ASSERT_EQ(movra_modem_command_format(kind, nullptr, out, sizeof out, nullptr), 0);
        EXPECT_EQ(out[0], letters[kind - 1]);
        EXPECT_TRUE(is_command_letter(out[0]));
        movra_modem_command_t cmd;
        ASSERT_EQ(movra_modem_command_parse(out, &cmd), 0);
        EXPECT_EQ(cmd.kind, kind);
    }
    EXPECT_FALSE(is_command_letter('\0'));
    EXPECT_FALSE(is_command_letter('r'));
}
