// Signal reports and the key=value lists they are written in.
#include "movra_modem.h"
#include "text/key_value_list.h"

#include <gtest/gtest.h>

#include <string>

using namespace movra_modem_internal;

// Keys are 1..16 characters: an uppercase letter first, then uppercase letters, digits or
// underscores. Values are non-empty printable ASCII without ';' or '=', so a space is allowed but
// a tab or UTF-8 bytes are not.
TEST(Reports, KeysAndValues)
{
    EXPECT_EQ(is_report_key("SNR"), 1);
    EXPECT_EQ(is_report_key("A_1"), 1);
    EXPECT_EQ(is_report_key(std::string(16, 'K').c_str()), 1);
    EXPECT_EQ(is_report_key(std::string(17, 'K').c_str()), 0);
    EXPECT_EQ(is_report_key("1A"), 0);
    EXPECT_EQ(is_report_key("snr"), 0);
    EXPECT_EQ(is_report_key(""), 0);
    EXPECT_EQ(is_report_key("S-N"), 0);
    EXPECT_EQ(is_report_value("5.0 dB"), 1);
    EXPECT_EQ(is_report_value(""), 0);
    EXPECT_EQ(is_report_value("a;b"), 0);
    EXPECT_EQ(is_report_value("a=b"), 0);
    EXPECT_EQ(is_report_value("\t"), 0);
    EXPECT_EQ(is_report_value("\xD0\x96"), 0);
}

TEST(Reports, KeyValueAppend)
{
    // The buffer is 16 bytes. A failed append leaves both the text and len unchanged, and a bad
    // key, an empty value or a null buffer gives -1.
    char buf[16];
    size_t len = 0;
    ASSERT_EQ(kv_append(buf, sizeof buf, &len, "SNR", "5.0"), 0);
    EXPECT_STREQ(buf, "SNR=5.0");
    EXPECT_EQ(len, 7u);
    // 7 + ";" + "AB" + "=" + "12345" + terminator = 17 > 16.
    EXPECT_EQ(kv_append(buf, sizeof buf, &len, "AB", "12345"), -7);
    EXPECT_STREQ(buf, "SNR=5.0");
    ASSERT_EQ(kv_append(buf, sizeof buf, &len, "AB", "1234"), 0);  // exactly fills
    EXPECT_STREQ(buf, "SNR=5.0;AB=1234");
    EXPECT_EQ(len, 15u);
    EXPECT_EQ(kv_append(buf, sizeof buf, &len, "bad", "1"), -1);
    EXPECT_EQ(kv_append(buf, sizeof buf, &len, "OK", ""), -1);
    EXPECT_EQ(kv_append(nullptr, 4, &len, "OK", "1"), -1);
}

TEST(Reports, KeyValueGet)
{
    // A key matches only as a whole entry name at the start of an entry. So "SER" skips "XSER=9",
    // "SN" does not match "SNR", and a leading space prevents any match.
    const char *list = "SNR=5.0;XSER=9;SER=0.0100";
    char out[8];
    EXPECT_EQ(kv_get(list, "SER", out, sizeof out), 1);
    EXPECT_STREQ(out, "0.0100");
    EXPECT_EQ(kv_get(list, "SNR", out, sizeof out), 1);
    EXPECT_STREQ(out, "5.0");
    EXPECT_EQ(kv_get(list, "SN", out, sizeof out), 0);
    EXPECT_EQ(kv_get(" SNR=1", "SNR", out, sizeof out), 0);
    // "0.0100" needs 7 bytes, so 6 gives -1 and leaves an empty string. A zero-size buffer gives
    // 0, and entries without '=' never match.
    EXPECT_EQ(kv_get(list, "SER", out, 6), -1);
    EXPECT_STREQ(out, "");
    EXPECT_EQ(kv_get(list, "SER", out, 0), 0);
    EXPECT_EQ(kv_get("A;B", "A", out, sizeof out), 0);
}

TEST(Reports, Format)
{
    char out[64];
    size_t len = 0;
    // The fields are has_snr, snr_db, has_ser and ser. Absent fields are left out, so no fields
    // give an empty string of length 0. SNR 12.0 is written with one decimal.
    movra_modem_report_t r = {1, -3.5, 1, 0.0125};
    ASSERT_EQ(movra_modem_report_format(&r, out, sizeof out, &len), 0);
    EXPECT_STREQ(out, "SNR=-3.5;SER=0.0125");
    EXPECT_EQ(len, 19u);
    r = {1, 12.0, 0, 0.0};
    ASSERT_EQ(movra_modem_report_format(&r, out, sizeof out, &len), 0);
    EXPECT_STREQ(out, "SNR=12.0");
    r = {0, 0.0, 0, 0.0};
    ASSERT_EQ(movra_modem_report_format(&r, out, sizeof out, &len), 0);
    EXPECT_STREQ(out, "");
    EXPECT_EQ(len, 0u);
    r = {1, 12.0, 1, 0.5};
    // "SNR=12.0;SER=..." cannot fit in 10 bytes, which gives -7. A null report or a zero-size
    // buffer is an argument fault, -1.
    EXPECT_EQ(movra_modem_report_format(&r, out, 10, &len), -7);
    EXPECT_EQ(movra_modem_report_format(nullptr, out, 10, &len), -1);
    EXPECT_EQ(movra_modem_report_format(&r, out, 0, &len), -1);
}

TEST(Reports, Parse)
{
    struct Case {
        const char *text;
        int rc;
        int has_snr;
        double snr;
        int has_ser;
        double ser;
    };
    // A prefix of "R " or "? " is optional, and text that is neither a prefix nor a list gives -5.
    // Each field that fails is dropped on its own while the others are kept. SER must be in 0..1,
    // and SNR must be a plain number no larger than 100 and not as low as -999.
    const Case cases[] = {
        {"R SNR=-3.5;SER=0.0125", 0, 1, -3.5, 1, 0.0125},
        {"SNR=4;SER=1.5", 0, 1, 4.0, 0, 0},
        {"R", 0, 0, 0, 0, 0},
        {"?  ", 0, 0, 0, 0, 0},
        {"R  SER=0", 0, 0, 0, 1, 0.0},
        {"SER=1", 0, 0, 0, 1, 1.0},
        {"SER=-0.1", 0, 0, 0, 0, 0},
        {"no report here", -5, 0, 0, 0, 0},
        {"", -5, 0, 0, 0, 0},
        {"RSNR=5", 0, 0, 0, 0, 0},  // "R" without a space is part of the list
        {"SNR=5 dB", 0, 0, 0, 0, 0},
        {"SNR=abc;SER=0.5", 0, 0, 0, 1, 0.5},
        // Figures no receiver measures are refused rather than logged.
        {"SNR=1000000", 0, 0, 0, 0, 0},
        {"SNR=-999.0", 0, 0, 0, 0, 0},
        {"SNR=100.0", 0, 1, 100.0, 0, 0},
    };
    // r is not initialised, so these checks show that parse sets both flags on every call,
    // including calls that return -5.
    for (const Case &c : cases) {
        movra_modem_report_t r;
        EXPECT_EQ(movra_modem_report_parse(c.text, &r), c.rc) << c.text;
        EXPECT_EQ(r.has_snr, c.has_snr) << c.text;
        EXPECT_EQ(r.has_ser, c.has_ser) << c.text;
        if (c.has_snr) {
            EXPECT_DOUBLE_EQ(r.snr_db, c.snr) << c.text;
        }
        if (c.has_ser) {
            EXPECT_DOUBLE_EQ(r.ser, c.ser) << c.text;
        }
    }
    // A value of 400 nines lies outside the range of a double, so it is dropped while the parse as
    // a whole still returns 0.
    const std::string overflow = "SNR=" + std::string(400, '9');
    movra_modem_report_t r;
    EXPECT_EQ(movra_modem_report_parse(overflow.c_str(), &r), 0);
    EXPECT_EQ(r.has_snr, 0);
    EXPECT_EQ(movra_modem_report_parse(nullptr, &r), -1);
    EXPECT_EQ(movra_modem_report_parse("R", nullptr), -1);
}

TEST(Reports, FormatThenParseRoundTrip)
{
    // Each SNR, formatted and parsed back, must come out within 1e-9, and the SER within 1e-12.
    const double snrs[] = {-24.0, -0.5, 0.0, 7.3, 42.9};
    for (double snr : snrs) {
        movra_modem_report_t r = {1, snr, 1, 0.0421}, back;
        char out[64];
        ASSERT_EQ(movra_modem_report_format(&r, out, sizeof out, nullptr), 0);
        ASSERT_EQ(movra_modem_report_parse(out, &back), 0) << out;
        EXPECT_NEAR(back.snr_db, snr, 1e-9);
        EXPECT_NEAR(back.ser, 0.0421, 1e-12);
    }
}
