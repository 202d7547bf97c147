/* The generic tag-length-value codec of the metadata block: append, find and walk.
 * Lengths come from the air, so each is compared with the bytes that remain before use. */
#include "movra_modem.h"

#include "frame/varint.h"

#include <cstring>

namespace movra_modem_internal {

namespace {

// One parsed item; value points into the block being walked, not into a copy.
struct tlv_item {
    uint8_t tag;
    const uint8_t *value;
    size_t value_len;
};

/* Reads the item at *pos and moves *pos past it; -5 when it is cut short or malformed. */
int tlv_next(const uint8_t *block, size_t len, size_t *pos, tlv_item *item)
{
    size_t p = *pos;
    // Callers only call with p < len, so the tag byte exists and this subtraction cannot wrap.
    const size_t remaining_after_tag = len - p - 1;
    uint64_t value_len = 0;
    size_t k = 0;
    if (movra_modem_read_varint(block + p + 1, remaining_after_tag, &value_len, &k) != 0)
        return MOVRA_MODEM_EDATA;
    const size_t remaining = remaining_after_tag - k;
    // value_len is compared while still 64-bit, before the cast, so a huge length cannot truncate
    // into a small one. For block 01 02 AC 02 at pos 0: k = 1, remaining is 2, value_len 2 passes,
    // and pos becomes 4.
    if (value_len > remaining)
        return MOVRA_MODEM_EDATA;
    item->tag = block[p];
    item->value = block + p + 1 + k;
    item->value_len = (size_t)value_len;
    *pos = p + 1 + k + (size_t)value_len;
    return MOVRA_MODEM_OK;
}

} // namespace

} // namespace movra_modem_internal

using namespace movra_modem_internal;

int movra_modem_tlv_append(uint8_t *buf, size_t *used, size_t cap, uint8_t tag,
                           const uint8_t *value, size_t value_len)
{
    if (!buf || !used || (!value && value_len > 0))
        return MOVRA_MODEM_EARG;
    const size_t at = *used;
    const size_t k = varint_size(value_len);
    // at is checked against cap before computing cap - at, and room against 1 + k before computing
    // room - 1 - k, so neither subtraction wraps.
    if (at >= cap)
        return MOVRA_MODEM_ENOROOM;
    const size_t room = cap - at;
    if (room < 1 + k || value_len > room - 1 - k)
        return MOVRA_MODEM_ENOROOM;
    buf[at] = tag;
    movra_modem_write_varint(value_len, buf + at + 1);
    if (value_len > 0)
        std::memcpy(buf + at + 1 + k, value, value_len);
    *used = at + 1 + k + value_len;
    return MOVRA_MODEM_OK;
}

int movra_modem_tlv_find(const uint8_t *block, size_t len, uint8_t tag, const uint8_t **value,
                         size_t *value_len)
{
    if (!block)
        return MOVRA_MODEM_EDATA;
    size_t pos = 0;
    while (pos < len) {
        tlv_item item;
        if (tlv_next(block, len, &pos, &item) != 0)
            return MOVRA_MODEM_EDATA;
        // The first item with a matching tag wins and later duplicates are never reached. A
        // malformed item before the match returns EDATA, just like an absent tag.
        if (item.tag == tag) {
            if (value)
                *value = item.value;
            if (value_len)
                *value_len = item.value_len;
            return MOVRA_MODEM_OK;
        }
    }
    return MOVRA_MODEM_EDATA;
}

int movra_modem_tlv_foreach(const uint8_t *block, size_t len, movra_modem_tlv_cb cb, void *user)
{
    if (!block || !cb)
        return MOVRA_MODEM_EARG;
    size_t pos = 0;
    while (pos < len) {
        tlv_item item;
        if (tlv_next(block, len, &pos, &item) != 0)
            return MOVRA_MODEM_EDATA;
        // Callbacks run for every item before a malformed one; the walk then stops with EDATA.
        cb(item.tag, item.value, item.value_len, user);
    }
    return MOVRA_MODEM_OK;
}
