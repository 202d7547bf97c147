/* The packed text formats: a fixed-width code per character from a small alphabet of
 * capitals, digits, space and punctuation, written most significant bit first. */
#include "text/text_codec.h"

#include "text/utf8.h"

#include <cstring>

namespace movra_modem_internal {

namespace {

// A character's code is the layout's punctuation start plus its index here; "?" at index 3 also
// stands for characters a format cannot hold.
static const char PUNCTUATION[] = ".,;?!+-=%&()/\\|#$~*";
static const int PUNCTUATION_COUNT = 19;
static const int CYRILLIC_COUNT = 33;
static const int LATIN_COUNT = 26;
static const uint32_t CYR_A = 0x0410;
static const uint32_t CYR_YE = 0x0415;
static const uint32_t CYR_YO = 0x0401;
static const uint32_t CYR_ZHE = 0x0416;
static const uint32_t CYR_YA = 0x042F;

/* Where each class of character starts in a format's code table; -1 when absent. */
struct code_layout {
    int cyrillic;
    int latin;
    int digits;
    int punctuation;
};

// Indexed by format number, with code 0 always space. Cyrillic 6-bit: letters 1..33, digits
// 34..43, punctuation 44..62; Latin 6-bit: letters 1..26, digits 27..36, punctuation 37..55; mixed
// 7-bit: Cyrillic 1..33, Latin 34..59, digits 60..69, punctuation 70..88.
static const code_layout LAYOUTS[4] = {
    {-1, -1, -1, -1}, /* UTF-8: no codes */
    {1, -1, 34, 44},  /* Cyrillic 6-bit */
    {-1, 1, 27, 37},  /* Latin 6-bit */
    {1, 34, 60, 70},  /* mixed 7-bit */
};

bool format_valid(int format)
{
    return format >= 0 && format <= 3;
}

/* Position 0..32 of a Cyrillic capital in alphabetical order (Ё after Е), or -1. */
int cyrillic_index(uint32_t c)
{
    // Positions: А..Е give 0..5, Ё gives 6, Ж..Я give 7..32, because Ё lies outside the contiguous
    // block.
    if (c >= CYR_A && c <= CYR_YE)
        return (int)(c - CYR_A);
    if (c == CYR_YO)
        return 6;
    if (c >= CYR_ZHE && c <= CYR_YA)
        return (int)(c - CYR_ZHE) + 7;
    return -1;
}

uint32_t cyrillic_at(int index)
{
    if (index < 6)
        return CYR_A + (uint32_t)index;
    if (index == 6)
        return CYR_YO;
    return CYR_ZHE + (uint32_t)(index - 7);
}

size_t max_chars(int format)
{
    return text_bits_per_char(format) == 7 ? MOVRA_MODEM_TEXT_MAX_CHARS_7BIT
                                           : MOVRA_MODEM_TEXT_MAX_CHARS_6BIT;
}

size_t count_chars(const uint8_t *s, size_t len)
{
    size_t count = 0;
    // Counts characters as the packer will read them, so each malformed byte counts as one "?".
    for (size_t pos = 0; pos < len; ++count) {
        uint32_t c = 0;
        pos += utf8_decode(s + pos, len - pos, &c);
    }
    return count;
}

int pack_text(int format, const uint8_t *s, size_t len, uint8_t *out, size_t cap,
              size_t *out_len)
{
    if (count_chars(s, len) > max_chars(format))
        return MOVRA_MODEM_ENOTALLOWED;
    // Zero fill lets the loop set only the 1 bits and leaves the padding of the last byte at 0.
    std::memset(out, 0, cap);
    const unsigned bits = text_bits_per_char(format);
    // Characters the format lacks, such as lowercase letters, are sent as the code of "?"; output
    // length is bit_pos rounded up to bytes, so 3 six-bit characters take 3 bytes.
    const int unknown = text_char_code(format, '?');
    size_t bit_pos = 0;
    for (size_t pos = 0; pos < len;) {
        uint32_t c = 0;
        pos += utf8_decode(s + pos, len - pos, &c);
        int code = text_char_code(format, c);
        if (code < 0)
            code = unknown;
        // Bits go out most significant first. Example: the 6-bit code 5 (000101) at bit_pos 0 sets
        // out[0] to 0x14.
        for (unsigned i = bits; i-- > 0; ++bit_pos) {
            if (bit_pos / 8 >= cap)
                return MOVRA_MODEM_ENOROOM;
            if (((unsigned)code >> i) & 1u)
                out[bit_pos / 8] |= (uint8_t)(0x80u >> (bit_pos % 8));
        }
    }
    *out_len = (bit_pos + 7) / 8;
    return MOVRA_MODEM_OK;
}

unsigned read_code(const uint8_t *packed, size_t bit_pos, unsigned bits)
{
    unsigned code = 0;
    for (unsigned i = 0; i < bits; ++i, ++bit_pos)
        code = (code << 1) | ((packed[bit_pos / 8] >> (7 - bit_pos % 8)) & 1u);
    return code;
}

int unpack_text(int format, const uint8_t *packed, size_t packed_len, char *out, size_t cap)
{
    const unsigned bits = text_bits_per_char(format);
    // The clamp keeps packed_len * 8 from wrapping.
    if (packed_len > SIZE_MAX / 8)
        packed_len = SIZE_MAX / 8;
    const size_t total_bits = packed_len * 8;
    size_t n = 0;
    // Only whole codes are read and leftover bits are ignored. Example: 3 bytes hold 4 six-bit
    // codes, so a 3-character text yields a fourth zero code.
    for (size_t bit_pos = 0; total_bits - bit_pos >= bits; bit_pos += bits) {
        uint8_t utf8[4];
        const uint32_t c = text_code_char(format, read_code(packed, bit_pos, bits));
        const size_t k = utf8_encode(c, utf8);
        // n never exceeds cap - 1 and the caller ensures cap > 0, so the subtraction cannot wrap;
        // a character that would not fit ends the text.
        if (k > cap - 1 - n)
            break;
        std::memcpy(out + n, utf8, k);
        n += k;
    }
    /* Trailing spaces go: the zero fill of the last byte decodes as a space. */
    while (n > 0 && out[n - 1] == ' ')
        --n;
    // Spaces the sender put at the end are removed as well.
    out[n] = '\0';
    return (int)n;
}

/* Byte count of a whole UTF-8 sequence starting at s within limit, or 0 when it breaks. */
size_t utf8_sequence_length(const uint8_t *s, size_t limit)
{
    size_t n = 0;
    if (s[0] < 0x80)
        n = 1;
    else if ((s[0] & 0xE0) == 0xC0)
        n = 2;
    else if ((s[0] & 0xF0) == 0xE0)
        n = 3;
    else if ((s[0] & 0xF8) == 0xF0)
        n = 4;
    if (n == 0 || n > limit)
        return 0;
    for (size_t i = 1; i < n; ++i)
        if ((s[i] & 0xC0) != 0x80)
            return 0;
    return n;
}

int copy_utf8_prefix(const uint8_t *packed, size_t packed_len, char *out, size_t cap)
{
    // At most cap - 1 bytes are taken, stopping at the first broken or cut-off sequence. Example:
    // cap 4 with "ab" and a 2-byte character gives limit 3 and keeps "ab".
    const size_t limit = packed_len < cap - 1 ? packed_len : cap - 1;
    size_t n = 0;
    while (n < limit) {
        const size_t k = utf8_sequence_length(packed + n, limit - n);
        if (k == 0)
            break;
        n += k;
    }
    std::memcpy(out, packed, n);
    out[n] = '\0';
    return (int)n;
}

} // namespace

unsigned text_bits_per_char(int format)
{
    return format == MOVRA_MODEM_TEXT_MIXED7 ? 7 : 6;
}

int punct_index(uint32_t c)
{
    // Zero must be refused first because strchr would match the list's terminator.
    if (c == 0 || c >= 0x80)
        return -1;
    const char *at = std::strchr(PUNCTUATION, (int)c);
    return at ? (int)(at - PUNCTUATION) : -1;
}

int text_char_code(int format, uint32_t c)
{
    if (format < 1 || format > 3)
        return -1;
    const code_layout &l = LAYOUTS[format];
    if (c == ' ')
        return 0;
    const int cyr = cyrillic_index(c);
    if (cyr >= 0)
        return l.cyrillic >= 0 ? l.cyrillic + cyr : -1;
    if (c >= 'A' && c <= 'Z')
        return l.latin >= 0 ? l.latin + (int)(c - 'A') : -1;
    // Every packed layout has digits and punctuation, so only the letter classes need the -1 test.
    if (c >= '0' && c <= '9')
        return l.digits + (int)(c - '0');
    const int p = punct_index(c);
    return p >= 0 ? l.punctuation + p : -1;
}

uint32_t text_code_char(int format, unsigned code)
{
    if (format < 1 || format > 3)
        return '?';
    const code_layout &l = LAYOUTS[format];
    const int k = (int)code;
    if (k == 0)
        return ' ';
    // Any code past the last range, such as 63 in Cyrillic 6-bit, 56..63 in Latin 6-bit or 89..127
    // in mixed 7-bit, falls through to "?".
    if (l.cyrillic >= 0 && k >= l.cyrillic && k < l.cyrillic + CYRILLIC_COUNT)
        return cyrillic_at(k - l.cyrillic);
    if (l.latin >= 0 && k >= l.latin && k < l.latin + LATIN_COUNT)
        return 'A' + (uint32_t)(k - l.latin);
    if (k >= l.digits && k < l.digits + 10)
        return '0' + (uint32_t)(k - l.digits);
    if (k >= l.punctuation && k < l.punctuation + PUNCTUATION_COUNT)
        return (uint8_t)PUNCTUATION[k - l.punctuation];
    return '?';
}

} // namespace movra_modem_internal

using namespace movra_modem_internal;

int movra_modem_text_bits_per_char(int format)
{
    // 0 for format 0, whose text is not packed, and for unknown formats.
    if (format < 1 || format > 3)
        return 0;
    return (int)text_bits_per_char(format);
}

int movra_modem_text_encode(int format, const char *text, uint8_t *out, size_t cap,
                            size_t *out_len)
{
    if (!text || !out || !out_len || !format_valid(format))
        return MOVRA_MODEM_EARG;
    const uint8_t *s = (const uint8_t *)text;
    const size_t len = std::strlen(text);
    if (format == MOVRA_MODEM_TEXT_UTF8) {
        // The UTF-8 format copies the bytes unchanged with no terminator, so cap needs to hold
        // only the bytes.
        if (cap < len)
            return MOVRA_MODEM_ENOROOM;
        std::memcpy(out, s, len);
        *out_len = len;
        return MOVRA_MODEM_OK;
    }
    return pack_text(format, s, len, out, cap, out_len);
}

int movra_modem_text_decode(int format, const uint8_t *packed, size_t packed_len, char *out,
                            size_t cap)
{
    if (!packed || !out || cap == 0 || !format_valid(format))
        return MOVRA_MODEM_EARG;
    if (format == MOVRA_MODEM_TEXT_UTF8)
        return copy_utf8_prefix(packed, packed_len, out, cap);
    return unpack_text(format, packed, packed_len, out, cap);
}
