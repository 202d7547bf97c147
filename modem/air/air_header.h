/* The 43-symbol air header: 16 sync symbols, the mode word and the length with its CRC-8,
 * each sent three times, and the votes that read it back from damaged copies. */
#ifndef MOVRA_MODEM_AIR_HEADER_H
#define MOVRA_MODEM_AIR_HEADER_H

#include "movra_modem.h"

#include <cstddef>
#include <cstdint>

namespace movra_modem_internal {

static const size_t HEADER_SYMBOLS = 43;
static const size_t HEADER_MODE_AT = 16;
static const size_t HEADER_LENGTH_AT = 28;
static const size_t HEADER_CRC_LOW_AT = 40;
static const size_t HEADER_VOTE_SYMBOLS = 12;
static const unsigned HEADER_MAX_SYNC_MISMATCHES = 3;

unsigned sync_symbol(unsigned index);

/* Votes look only at the low 4 bits of each symbol. 1 with the value, or 0 on failure. */
int vote_nibble1(const uint8_t symbols[3], unsigned *value);
int vote_nibbles4(const uint8_t symbols[12], uint16_t *value);
/* As vote_nibbles4, and failing also for a word with the reserved bit 12 set. */
int header_mode_vote(const uint8_t symbols[12], uint16_t *word);
/* Never fails: per nibble the second copy when the second and third agree, else the first. */
uint16_t header_mode_vote_lenient(const uint8_t symbols[12]);

/* header points at the first sync symbol and holds at least 43 symbols. */
size_t header_length(const uint8_t *header);
uint8_t header_crc8(uint16_t word, size_t length);
int header_check_crc(const uint8_t *header, uint16_t word, size_t length);

/* Index of the first sync symbol (at most 3 of 16 symbols wrong, earliest best), or -1. */
long find_sync(const uint8_t *symbols, size_t count);

/* Writes the 43 header symbols; 0, or -7 when capacity is below 43. */
int write_air_header(uint16_t word, size_t length, uint8_t *out, size_t capacity);

} // namespace movra_modem_internal

#endif
