/* Callsigns and callsign patterns: character classes, validity and code-point decoding. */
#ifndef MOVRA_MODEM_CALLSIGN_H
#define MOVRA_MODEM_CALLSIGN_H

#include "movra_modem.h"

#include <cstddef>
#include <cstdint>

namespace movra_modem_internal {

/* One character of a callsign text: 1 or 2 bytes with its code point, 0 for a broken sequence.
 * Only ASCII and the two-byte forms D0 80..D0 BF (U+0400..U+043F) are understood. */
int callsign_next_char(const char *text, uint32_t *code_point);

int is_letter_or_digit_char(uint32_t c);
int is_digit_char(uint32_t c);
int is_callsign_char(uint32_t c);
int is_callsign_pattern_char(uint32_t c);

/* Decodes up to 32 code points into out; returns their count, 0 for an empty, broken or
 * longer text. */
size_t callsign_code_points(const char *text, uint32_t out[MOVRA_MODEM_CALLSIGN_MAX_CHARS]);

int callsign_valid(const char *text);
int callsign_pattern_valid(const char *text);

} // namespace movra_modem_internal

#endif
