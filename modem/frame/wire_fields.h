/* Length-prefixed strings and varint appends used by the byte frame. */
#ifndef MOVRA_MODEM_WIRE_FIELDS_H
#define MOVRA_MODEM_WIRE_FIELDS_H

#include <cstddef>
#include <cstdint>

namespace movra_modem_internal {

/* Writes the varint of the string's length and its bytes (no NUL); -7 when they do not fit. */
int write_lp_string(uint8_t *dst, size_t room, const char *text, size_t *written);
/* Reads a varint length and that many bytes into dst, NUL-terminated; -5 when the varint is
 * bad, the bytes are not all there, or the length is not below capacity. */
int read_lp_string(const uint8_t *src, size_t available, char *dst, size_t capacity,
                   size_t *consumed, size_t *length);
/* Appends the varint of value at buf[*len]; -7 when it does not fit in cap. */
int append_varint(uint64_t value, uint8_t *buf, size_t *len, size_t cap);

} // namespace movra_modem_internal

#endif
