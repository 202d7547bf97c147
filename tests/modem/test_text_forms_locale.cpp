// Protocol texts keep "." as the decimal point whatever the process locale says.
#include "movra_modem.h"
#include "text/text_numbers.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstring>
#include <string>

using namespace movra_modem_internal;

namespace {

/* Switches the C locale for one test and restores it afterwards. */
class RussianLocale : public ::testing::Test {
protected:
    void SetUp() override
    {
        saved_ = std::setlocale(LC_ALL, nullptr);
        if (!std::setlocale(LC_ALL, "ru_RU.UTF-8"))
            GTEST_SKIP() << "ru_RU.UTF-8 locale not installed";
    }
    void TearDown() override { std::setlocale(LC_ALL, saved_.c_str()); }

private:
    std::string saved_;
};

} // namespace

TEST_F(RussianLocale, ReportsAndCommandsUseAPoint)
{
    ASSERT_STREQ(std::localeconv()->decimal_point, ",");  // the locale really is in effect

    movra_modem_report_t r = {1, 5.0, 1, 0.01};
    char text[64];
    ASSERT_EQ(movra_modem_report_format(&r, text, sizeof text, nullptr), 0);
    EXPECT_STREQ(text, "SNR=5.0;SER=0.0100");

    char line[96];
    ASSERT_EQ(movra_modem_command_format(MOVRA_MODEM_CMD_REPORT, text, line, sizeof line, nullptr),
              0);
    EXPECT_STREQ(line, "R SNR=5.0;SER=0.0100");

    movra_modem_command_t cmd;
    ASSERT_EQ(movra_modem_command_parse(line, &cmd), 0);
    movra_modem_report_t back;
    ASSERT_EQ(movra_modem_report_parse(line, &back), 0);
    EXPECT_EQ(back.has_snr, 1);
    EXPECT_DOUBLE_EQ(back.snr_db, 5.0);
    EXPECT_EQ(back.has_ser, 1);
    EXPECT_DOUBLE_EQ(back.ser, 0.01);

    // The locale's own separator is not a number on the air.
    EXPECT_EQ(movra_modem_report_parse("SNR=5,0", &back), 0);
    EXPECT_EQ(back.has_snr, 0);

    char fixed[32];
    EXPECT_STREQ(format_fixed_point(fixed, sizeof fixed, -12.25, 1), "-12.3");
    char t[16];
    ASSERT_EQ(movra_modem_time_param_format(1200, t, sizeof t, nullptr), 0);
    EXPECT_STREQ(t, "T=1200");
    uint32_t s = 0;
    ASSERT_EQ(movra_modem_time_param_parse("W T=1200", &s), 0);
    EXPECT_EQ(s, 1200u);
}
