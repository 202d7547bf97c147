/* Air header layout, its triple-repetition votes, CRC-8 check and the sync search. */
#include "air/air_header.h"

#include "air/tone_plan.h"
#include "frame/checksum.h"
#include "movra_modem.h"

namespace movra_modem_internal {

namespace {

// The 43 header symbols are 16 sync symbols, three copies of the four mode nibbles, three copies
// of the four length nibbles and three copies of the CRC low nibble.
static const size_t SYNC_LENGTH = 16;
static const size_t COPIES = 3;
static const size_t NIBBLES = 4;
static const unsigned LENGTH_MASK = 0xFFF;

unsigned low_nibble(uint8_t symbol)
{
    return symbol & 0xFu;
}

} // namespace

unsigned sync_symbol(unsigned index)
{
    return sync_tone(index);
}

// Copies two and three win when they agree; otherwise copy one wins when it matches either of
// them. So 5, 5, 9 gives 5, and three different values fail.
int vote_nibble1(const uint8_t symbols[3], unsigned *value)
{
    unsigned a = low_nibble(symbols[0]), b = low_nibble(symbols[1]), c = low_nibble(symbols[2]);
    if (b == c) {
        *value = b;
        return 1;
    }
    if (a == b || a == c) {
        *value = a;
        return 1;
    }
    return 0;
}

int vote_nibbles4(const uint8_t symbols[12], uint16_t *value)
{
    unsigned result = 0;
    // The copies of nibble k sit at k, k + 4 and k + 8. The first nibble ends up most significant,
    // and one nibble without a majority fails the whole word.
    for (size_t k = 0; k < NIBBLES; ++k) {
        const uint8_t copies[COPIES] = {symbols[k], symbols[k + NIBBLES], symbols[k + 2 * NIBBLES]};
        unsigned nibble = 0;
        if (!vote_nibble1(copies, &nibble))
            return 0;
        result = (result << 4) | nibble;
    }
    *value = (uint16_t)result;
    return 1;
}

int header_mode_vote(const uint8_t symbols[12], uint16_t *word)
{
    uint16_t value = 0;
    // mode_word_pack never sets bit 12, so a voted word with that bit set counts as a failed read.
    if (!vote_nibbles4(symbols, &value) || (value & 0x1000u))
        return 0;
    *word = value;
    return 1;
}

uint16_t header_mode_vote_lenient(const uint8_t symbols[12])
{
    unsigned result = 0;
    for (size_t k = 0; k < NIBBLES; ++k) {
        unsigned a = low_nibble(symbols[k]), b = low_nibble(symbols[k + NIBBLES]);
        unsigned c = low_nibble(symbols[k + 2 * NIBBLES]);
        result = (result << 4) | (b == c ? b : a);
    }
    return (uint16_t)result;
}

size_t header_length(const uint8_t *header)
{
    uint16_t value = 0;
    if (!vote_nibbles4(header + HEADER_LENGTH_AT, &value))
        return 0;
    // The top nibble of this field carries the CRC high nibble, so only 12 bits are length. A
    // failed vote also yields 0.
    return value & LENGTH_MASK;
}

uint8_t header_crc8(uint16_t word, size_t length)
{
    // The bytes are the mode word, high byte first, then the 12-bit length as two bytes. For
    // example, length 300 (0x12C) adds 0x01 and 0x2C.
    const uint8_t bytes[4] = {(uint8_t)(word >> 8), (uint8_t)(word & 0xFF),
                              (uint8_t)((length >> 8) & 0x0F), (uint8_t)(length & 0xFF)};
    return crc8(bytes, sizeof(bytes));
}

int header_check_crc(const uint8_t *header, uint16_t word, size_t length)
{
    uint16_t voted = 0;
    unsigned crc_low = 0;
    if (length == 0 || !vote_nibbles4(header + HEADER_LENGTH_AT, &voted))
        return 0;
    if ((voted & LENGTH_MASK) != length)
        return 0;
    if (!vote_nibble1(header + HEADER_CRC_LOW_AT, &crc_low))
        return 0;
    // The high CRC nibble rides as the top nibble of the length field, and the low nibble has its
    // own three copies.
    unsigned crc = ((unsigned)(voted >> 12) << 4) | crc_low;
    return crc == header_crc8(word, length) ? 1 : 0;
}

long find_sync(const uint8_t *symbols, size_t count)
{
    if (!symbols || count < SYNC_LENGTH)
        return -1;
    // Starting one above the limit means only windows with at most 3 wrong symbols are recorded.
    // The strict comparison keeps the earliest of equally good windows.
    unsigned best = HEADER_MAX_SYNC_MISMATCHES + 1;
    long position = -1;
    for (size_t i = 0; i + SYNC_LENGTH <= count; ++i) {
        unsigned mismatches = 0;
        // A window stops counting once it has more mismatches than the best so far, since it can
        // no longer win. Whole bytes are compared, not low nibbles.
        for (size_t k = 0; k < SYNC_LENGTH && mismatches <= best; ++k) {
            if (symbols[i + k] != sync_symbol((unsigned)k))
                ++mismatches;
        }
        if (mismatches < best) {
            best = mismatches;
            position = (long)i;
        }
    }
    return best <= HEADER_MAX_SYNC_MISMATCHES ? position : -1;
}

int write_air_header(uint16_t word, size_t length, uint8_t *out, size_t capacity)
{
    if (capacity < HEADER_SYMBOLS)
        return MOVRA_MODEM_ENOROOM;
    uint8_t crc = header_crc8(word, length);
    // Each copy holds all four nibbles in turn, which is the order vote_nibbles4 reads. The first
    // length nibble is the CRC high nibble, so length bits above bit 11 are dropped.
    const uint8_t mode[NIBBLES] = {(uint8_t)(word >> 12), (uint8_t)((word >> 8) & 0xF),
                                   (uint8_t)((word >> 4) & 0xF), (uint8_t)(word & 0xF)};
    const uint8_t len[NIBBLES] = {(uint8_t)(crc >> 4), (uint8_t)((length >> 8) & 0xF),
                                  (uint8_t)((length >> 4) & 0xF), (uint8_t)(length & 0xF)};
    size_t at = 0;
    for (size_t i = 0; i < SYNC_LENGTH; ++i)
        out[at++] = (uint8_t)sync_symbol((unsigned)i);
    for (size_t copy = 0; copy < COPIES; ++copy)
        for (size_t k = 0; k < NIBBLES; ++k)
            out[at++] = mode[k];
    for (size_t copy = 0; copy < COPIES; ++copy)
        for (size_t k = 0; k < NIBBLES; ++k)
            out[at++] = len[k];
    for (size_t copy = 0; copy < COPIES; ++copy)
        out[at++] = (uint8_t)(crc & 0xF);
    return MOVRA_MODEM_OK;
}

} // namespace movra_modem_internal

using namespace movra_modem_internal;

unsigned movra_modem_sync_symbol(unsigned index)
{
    return sync_symbol(index);
}
