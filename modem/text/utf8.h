/* Strict UTF-8 splitting and encoding for the text codec. */
#ifndef MOVRA_MODEM_UTF8_H
#define MOVRA_MODEM_UTF8_H

#include <cstddef>
#include <cstdint>

namespace movra_modem_internal {

/* One character from s (len > 0 bytes available): its code point and byte count. A stray
 * continuation, a cut sequence, an overlong form, a surrogate or a lead above F4 gives "?"
 * and consumes exactly one byte. */
size_t utf8_decode(const uint8_t *s, size_t len, uint32_t *code_point);
/* Writes code_point as 1 to 4 bytes into out (room for 4); returns the count. */
size_t utf8_encode(uint32_t code_point, uint8_t *out);

} // namespace movra_modem_internal

#endif
