/* Unsigned LEB128: 7 bits per byte, least significant group first, bit 7 marks a following byte.
 * Reading accepts only the shortest form and never more than 64 bits of value. */
#include "frame/varint.h"

namespace movra_modem_internal {

size_t varint_size(uint64_t value)
{
    size_t n = 1;
    while (value >>= 7)
        ++n;
    return n;
}

} // namespace movra_modem_internal

using namespace movra_modem_internal;

size_t movra_modem_write_varint(uint64_t value, uint8_t *out)
{
    size_t n = 0;
    do {
        uint8_t byte = (uint8_t)(value & 0x7F);
        value >>= 7;
        if (value != 0)
            byte |= 0x80;
        out[n++] = byte;
    } while (value != 0);
    return n;
}

int movra_modem_read_varint(const uint8_t *data, size_t len, uint64_t *value, size_t *consumed)
{
    if (!data)
        return MOVRA_MODEM_EDATA;
    uint64_t result = 0;
    unsigned shift = 0;
    for (size_t i = 0; i < len; ++i) {
        const uint8_t byte = data[i];
        /* The tenth byte holds only bit 63; anything above it would not fit in 64 bits. */
        if (shift == 63 && (byte & 0x7E) != 0)
            return MOVRA_MODEM_EDATA;
        result |= (uint64_t)(byte & 0x7F) << shift;
        if ((byte & 0x80) == 0) {
            /* A zero last group after the first byte is padding: not the shortest form. */
            if (i > 0 && byte == 0)
                return MOVRA_MODEM_EDATA;
            if (value)
                *value = result;
            if (consumed)
                *consumed = i + 1;
            return MOVRA_MODEM_OK;
        }
        shift += 7;
        if (shift >= 64)
            return MOVRA_MODEM_EDATA;
    }
    return MOVRA_MODEM_EDATA;
}
