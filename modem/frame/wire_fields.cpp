/* Length-prefixed fields of the byte frame. Received lengths are compared with the bytes
 * that remain, never added to a position, so no length can wrap past the end. */
#include "frame/wire_fields.h"

#include "frame/varint.h"
#include "movra_modem.h"

#include <cstring>

namespace movra_modem_internal {

int write_lp_string(uint8_t *dst, size_t room, const char *text, size_t *written)
{
    const size_t len = std::strlen(text);
    const size_t k = varint_size(len);
    if (room < k || len > room - k)
        return MOVRA_MODEM_ENOROOM;
    movra_modem_write_varint(len, dst);
    std::memcpy(dst + k, text, len);
    *written = k + len;
    return MOVRA_MODEM_OK;
}

int read_lp_string(const uint8_t *src, size_t available, char *dst, size_t capacity,
                   size_t *consumed, size_t *length)
{
    uint64_t len = 0;
    size_t k = 0;
    if (movra_modem_read_varint(src, available, &len, &k) != 0)
        return MOVRA_MODEM_EDATA;
    if (len > available - k || len >= capacity)
        return MOVRA_MODEM_EDATA;
    std::memcpy(dst, src + k, (size_t)len);
    dst[len] = '\0';
    *consumed = k + (size_t)len;
    if (length)
        *length = (size_t)len;
    return MOVRA_MODEM_OK;
}

int append_varint(uint64_t value, uint8_t *buf, size_t *len, size_t cap)
{
    const size_t k = varint_size(value);
    if (*len > cap || k > cap - *len)
        return MOVRA_MODEM_ENOROOM;
    *len += movra_modem_write_varint(value, buf + *len);
    return MOVRA_MODEM_OK;
}

} // namespace movra_modem_internal
