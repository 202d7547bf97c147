/* Packing and validity of the mode carried in the air header. */
#include "air/mode_word.h"

#include "air/tone_plan.h"

namespace movra_modem_internal {

namespace {

static const unsigned FASTEST_SPEED_MIN_SPACING_HZ = 30;

} // namespace

uint16_t mode_word_pack(const uint8_t mode[4])
{
    if (!mode)
        return 0;
    // Example: version 1, fec 3, speed 2, band 4 give 0x1 | 0x30 | 0x400 | 0x4000 = 0x4431. Speed
    // keeps 3 bits, and bit 12 stays 0.
    return (uint16_t)((mode[MODE_VERSION_AT] & 0xFu) | ((mode[MODE_FEC_AT] & 0xFu) << 4) |
                      ((mode[MODE_BAND_AT] & 0xFu) << 8) | ((mode[MODE_SPEED_AT] & 0x7u) << 13));
}

void mode_word_unpack(uint16_t word, uint8_t mode[4])
{
    if (!mode)
        return;
    // This is the inverse of mode_word_pack, and bit 12 is dropped.
    mode[MODE_VERSION_AT] = (uint8_t)(word & 0xFu);
    mode[MODE_FEC_AT] = (uint8_t)((word >> 4) & 0xFu);
    mode[MODE_BAND_AT] = (uint8_t)((word >> 8) & 0xFu);
    mode[MODE_SPEED_AT] = (uint8_t)((word >> 13) & 0x7u);
}

int mode_valid(const uint8_t mode[4])
{
    if (!mode)
        return 0;
    unsigned speed = mode[MODE_SPEED_AT], band = mode[MODE_BAND_AT];
    if (mode[MODE_VERSION_AT] != MODE_VERSION || mode[MODE_FEC_AT] > MODE_MAX_FEC)
        return 0;
    if (speed < MODE_MIN_SPEED || speed > MODE_MAX_SPEED || band > MODE_MAX_BAND)
        return 0;
    // Only band 0, with 20 Hz spacing, is below 30 Hz, so speed 5 is refused there alone.
    if (speed == MODE_MAX_SPEED && band_spacing_hz(band) < FASTEST_SPEED_MIN_SPACING_HZ)
        return 0;
    return 1;
}

} // namespace movra_modem_internal
