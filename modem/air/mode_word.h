/* Mode bytes {version, fec, speed, band}, their 16-bit air-header word and the validity rule. */
#ifndef MOVRA_MODEM_MODE_WORD_H
#define MOVRA_MODEM_MODE_WORD_H

#include <cstdint>

namespace movra_modem_internal {

static const unsigned MODE_VERSION = 1;
static const unsigned MODE_MAX_FEC = 6;
static const unsigned MODE_MIN_SPEED = 1;
static const unsigned MODE_MAX_SPEED = 5;
static const unsigned MODE_MAX_BAND = 4;
/* Bit 12 of the word is always 0 on the air. */
static const uint16_t MODE_WORD_RESERVED_BIT = 0x1000;

enum { MODE_VERSION_AT = 0, MODE_FEC_AT = 1, MODE_SPEED_AT = 2, MODE_BAND_AT = 3 };

/* version bits 0-3, fec 4-7, band 8-11, speed 13-15. */
uint16_t mode_word_pack(const uint8_t mode[4]);
void mode_word_unpack(uint16_t word, uint8_t mode[4]);
/* 1 for version 1, fec 0..6, speed 1..5, band 0..4 and the fastest speed only where the tone
 * spacing is at least 30 Hz; else 0. */
int mode_valid(const uint8_t mode[4]);

} // namespace movra_modem_internal

#endif
