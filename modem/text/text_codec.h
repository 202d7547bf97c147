/* Text codec: UTF-8 text to and from the packed 6- and 7-bit formats. */
#ifndef MOVRA_MODEM_TEXT_CODEC_H
#define MOVRA_MODEM_TEXT_CODEC_H

#include "movra_modem.h"

#include <cstdint>

namespace movra_modem_internal {

/* 7 for the mixed format, else 6. */
unsigned text_bits_per_char(int format);
/* Index in the punctuation list ".,;?!+-=%&()/\|#$~*", or -1. */
int punct_index(uint32_t c);
/* Code of a character in a packed format, or -1 when it has none. */
int text_char_code(int format, uint32_t c);
/* Character of a code; "?" for an unassigned code. */
uint32_t text_code_char(int format, unsigned code);

} // namespace movra_modem_internal

#endif
