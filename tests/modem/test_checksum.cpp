// Check values of the two CRCs, including the empty input.
#include "frame/checksum.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace movra_modem_internal;

TEST(Checksum, CheckValuesOfNineDigits)
{
    // "123456789" is the customary CRC check input; 0x29B1 and the 0xFFFF start value fit
    // CRC-16/CCITT-FALSE.
    const char *digits = "123456789";
    const uint8_t *p = reinterpret_cast<const uint8_t *>(digits);
    EXPECT_EQ(crc16_ccitt(p, 9), 0x29B1);
    EXPECT_EQ(crc8(p, 9), 0xF4);
    // crc8_buffer must agree with crc8 on the same bytes.
    EXPECT_EQ(crc8_buffer(p, 9), 0xF4);
}

TEST(Checksum, EmptyInputGivesInitialValue)
{
    // A null pointer is accepted when the length is zero.
    EXPECT_EQ(crc16_ccitt(nullptr, 0), 0xFFFF);
    EXPECT_EQ(crc8(nullptr, 0), 0x00);
}
