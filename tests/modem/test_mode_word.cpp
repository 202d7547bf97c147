// Mode word packing and the validity rule of a mode.
#include "air/mode_word.h"

#include <gtest/gtest.h>

using namespace movra_modem_internal;

TEST(ModeWord, PackAndUnpack)
{
    // The expected words put the first field in bits 0-3, the second in bits 4-7, the fourth in
    // bits 8-11 and the three-bit third field in bits 13-15. For example {1, 6, 5, 4} gives 5<<13
    // | 4<<8 | 6<<4 | 1 = 0xA461, and {1, 1, 1, 0} gives 1<<13 | 1<<4 | 1 = 0x2011.
    const uint8_t mode[4] = {1, 1, 1, 0};
    EXPECT_EQ(mode_word_pack(mode), 0x2011);
    const uint8_t other[4] = {1, 6, 5, 4};
    uint16_t word = mode_word_pack(other);
    EXPECT_EQ(word, 0xA461);
    EXPECT_EQ(word & MODE_WORD_RESERVED_BIT, 0);
    uint8_t back[4];
    mode_word_unpack(word, back);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(back[i], other[i]);
    // Unpacking masks each field to its width, so an all-ones word yields 15 for the three
    // four-bit fields and 7 for the three-bit one.
    mode_word_unpack(0xFFFF, back);
    EXPECT_EQ(back[0], 15);
    EXPECT_EQ(back[1], 15);
    EXPECT_EQ(back[2], 7);
    EXPECT_EQ(back[3], 15);
}

TEST(ModeWord, Validity)
{
    struct Case { uint8_t mode[4]; int valid; };
    // In these cases the first value must be 1, the second 0 to 6, the third 1 to 5 and the fourth
    // 0 to 4. A third value of 5 also needs a nonzero fourth.
    const Case cases[] = {
        {{1, 0, 1, 0}, 1}, {{1, 6, 4, 4}, 1}, {{1, 0, 5, 0}, 0}, {{1, 0, 5, 1}, 1},
        {{1, 0, 5, 2}, 1}, {{1, 0, 5, 4}, 1}, {{2, 0, 1, 0}, 0}, {{0, 0, 1, 0}, 0},
        {{1, 7, 1, 0}, 0}, {{1, 0, 0, 0}, 0}, {{1, 0, 6, 1}, 0}, {{1, 0, 1, 5}, 0},
    };
    for (const Case &c : cases)
        EXPECT_EQ(mode_valid(c.mode), c.valid)
            << int(c.mode[0]) << " " << int(c.mode[1]) << " " << int(c.mode[2]) << " "
            << int(c.mode[3]);
    // A null mode counts as invalid rather than being read.
    EXPECT_EQ(mode_valid(nullptr), 0);
}
