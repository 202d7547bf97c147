/* UTF-8 as the packing direction of the text codec reads it: malformed bytes become "?". */
#include "text/utf8.h"

namespace movra_modem_internal {

namespace {

bool is_continuation(uint8_t b)
{
    return (b & 0xC0) == 0x80;
}

/* Checks that n - 1 continuation bytes follow and folds them into the lead's bits. */
bool fold_sequence(const uint8_t *s, size_t len, size_t n, uint32_t lead_bits, uint32_t *out)
{
    // A sequence cut short by len fails here before any continuation byte is read.
    if (len < n)
        return false;
    uint32_t cp = lead_bits;
    for (size_t i = 1; i < n; ++i) {
        if (!is_continuation(s[i]))
            return false;
        // Each continuation byte adds 6 bits. Example: D0 96 folds 0x10 and 0x16 into 0x416, Ж.
        cp = (cp << 6) | (s[i] & 0x3Fu);
    }
    *out = cp;
    return true;
}

} // namespace

size_t utf8_decode(const uint8_t *s, size_t len, uint32_t *code_point)
{
    const uint8_t b0 = s[0];
    uint32_t cp = 0;
    if (b0 < 0x80) {
        *code_point = b0;
        return 1;
    }
    // C0 and C1 only start overlong 2-byte forms, so the range starts at C2.
    if (b0 >= 0xC2 && b0 <= 0xDF && fold_sequence(s, len, 2, b0 & 0x1Fu, &cp)) {
        *code_point = cp;
        return 2;
    }
    // The s[1] tests run only after fold_sequence succeeded, so s[1] exists; E0 below A0 and F0
    // below 90 would be overlong forms.
    if (b0 >= 0xE0 && b0 <= 0xEF && fold_sequence(s, len, 3, b0 & 0x0Fu, &cp) &&
        (b0 != 0xE0 || s[1] >= 0xA0) && (cp < 0xD800 || cp > 0xDFFF)) {
        *code_point = cp;
        return 3;
    }
    if (b0 >= 0xF0 && b0 <= 0xF4 && fold_sequence(s, len, 4, b0 & 0x07u, &cp) &&
        (b0 != 0xF0 || s[1] >= 0x90)) {
        *code_point = cp;
        return 4;
    }
    *code_point = '?';
    return 1;
}

size_t utf8_encode(uint32_t cp, uint8_t *out)
{
    if (cp < 0x80) {
        out[0] = (uint8_t)cp;
        return 1;
    }
    if (cp < 0x800) {
        out[0] = (uint8_t)(0xC0 | (cp >> 6));
        out[1] = (uint8_t)(0x80 | (cp & 0x3F));
        return 2;
    }
    if (cp < 0x10000) {
        out[0] = (uint8_t)(0xE0 | (cp >> 12));
        out[1] = (uint8_t)(0x80 | ((cp >> 6) & 0x3F));
        out[2] = (uint8_t)(0x80 | (cp & 0x3F));
        return 3;
    }
    out[0] = (uint8_t)(0xF0 | (cp >> 18));
    out[1] = (uint8_t)(0x80 | ((cp >> 12) & 0x3F));
    out[2] = (uint8_t)(0x80 | ((cp >> 6) & 0x3F));
    out[3] = (uint8_t)(0x80 | (cp & 0x3F));
    return 4;
}

} // namespace movra_modem_internal
