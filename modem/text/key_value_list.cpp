/* Key=value lists: entries "KEY=value" joined by ";", no spaces, nothing after the last. */
#include "text/key_value_list.h"

#include "movra_modem.h"

#include <cstring>

namespace movra_modem_internal {

namespace {

// Longest key is_report_key accepts: the loop refuses a key once a character sits at index 16, so
// a first letter plus 15 tail characters is the most.
static const size_t REPORT_KEY_MAX = 16;

int is_key_tail_char(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

} // namespace

int is_report_key(const char *text)
{
    if (!text || text[0] < 'A' || text[0] > 'Z')
        return 0;
    size_t n = 1;
    for (; text[n] != '\0'; ++n)
        if (n >= REPORT_KEY_MAX || !is_key_tail_char(text[n]))
            return 0;
    return 1;
}

int is_report_value(const char *text)
{
    if (!text || text[0] == '\0')
        return 0;
    // Bytes above 0x7E arrive as negative chars where char is signed, so the < 0x20 test catches
    // them as well; a separator in a value would split or confuse the list.
    for (const char *p = text; *p; ++p)
        if (*p < 0x20 || *p > 0x7E || *p == ';' || *p == '=')
            return 0;
    return 1;
}

int kv_append(char *buf, size_t cap, size_t *len, const char *key, const char *value)
{
    if (!buf || !len || !is_report_key(key) || !is_report_value(value))
        return MOVRA_MODEM_EARG;
    const size_t at = *len;
    const size_t sep = at > 0 ? 1 : 0;
    const size_t k = std::strlen(key);
    const size_t v = std::strlen(value);
    // Room is needed for separator, key, "=", value and terminator, and the at >= cap test keeps
    // cap - at from wrapping. Example: an empty list with cap 10 and "SNR", "5.0" needs 0+3+3+2 =
    // 8 bytes and leaves len 7.
    if (at >= cap || cap - at < sep + k + v + 2)
        return MOVRA_MODEM_ENOROOM;
    char *p = buf + at;
    if (sep)
        *p++ = ';';
    std::memcpy(p, key, k);
    p += k;
    *p++ = '=';
    std::memcpy(p, value, v);
    p += v;
    *p = '\0';
    *len = at + sep + k + 1 + v;
    return MOVRA_MODEM_OK;
}

int kv_get(const char *list, const char *key, char *out, size_t cap)
{
    if (!list || !key || !out || cap == 0)
        return 0;
    const size_t key_len = std::strlen(key);
    const char *entry = list;
    for (;;) {
        const char *eq = std::strchr(entry, '=');
        if (!eq)
            return 0;
        // An entry matches only when the text before its "=" has exactly the key's length and
        // bytes, so key "SN" does not match "SNR=5.0".
        if ((size_t)(eq - entry) == key_len && std::memcmp(entry, key, key_len) == 0) {
            const char *value = eq + 1;
            const size_t value_len = std::strcspn(value, ";");
            // The value runs to the next ";" or the end; one that cannot fit with its terminator
            // empties out and reports -1.
            if (value_len >= cap) {
                out[0] = '\0';
                return -1;
            }
            std::memcpy(out, value, value_len);
            out[value_len] = '\0';
            return 1;
        }
        // With no further ";" the list is used up and the key is absent.
        const char *next = std::strchr(entry, ';');
        if (!next)
            return 0;
        entry = next + 1;
    }
}

} // namespace movra_modem_internal
