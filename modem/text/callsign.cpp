/* Callsign and pattern grammar, and the wildcard matcher behind recipient filters.
 * Callsigns are upper-case Latin or Cyrillic letters, digits, "-" and "/"; patterns add
 * "*" (any run), "#" (one letter or digit) and "$" (one digit). */
#include "text/callsign.h"

namespace movra_modem_internal {

namespace {

// Text is decoded one character at a time, from ASCII bytes and from two-byte sequences with lead
// byte D0 only. Each code point is then tested against nested classes: letter or digit, then
// callsign characters, then patterns, then patterns with "#" and "$". Validation and matching both
// refuse texts longer than MOVRA_MODEM_CALLSIGN_MAX_CHARS characters. Matching decodes both texts
// into code-point arrays and fills a table of prefix matches. U+0401 lies outside the contiguous
// U+0410..U+042F range and is tested separately.
static const uint32_t CYR_A = 0x0410;
static const uint32_t CYR_YA = 0x042F;
static const uint32_t CYR_YO = 0x0401;

int is_cyrillic_capital(uint32_t c)
{
    return (c >= CYR_A && c <= CYR_YA) || c == CYR_YO;
}

/* Walks a text through the character test; fails at the 33rd character, a broken sequence
 * or a character the test refuses. */
int text_all_chars(const char *text, int (*accept)(uint32_t))
{
    // A null or empty text is never valid.
    if (!text || !*text)
        return 0;
    size_t count = 0;
    while (*text) {
        uint32_t c = 0;
        const int n = callsign_next_char(text, &c);
        // The count only advances for a decoded character, so the text fails on the first
        // character past the limit.
        if (n == 0 || ++count > MOVRA_MODEM_CALLSIGN_MAX_CHARS || !accept(c))
            return 0;
        text += n;
    }
    return 1;
}

int is_pattern_or_wildcard_char(uint32_t c)
{
    return is_callsign_pattern_char(c) || c == '#' || c == '$';
}

int pattern_char_matches(uint32_t p, uint32_t c)
{
    if (p == '#')
        return is_letter_or_digit_char(c);
    if (p == '$')
        return is_digit_char(c);
    return c == p;
}

} // namespace

int callsign_next_char(const char *text, uint32_t *code_point)
{
    const uint8_t b0 = (uint8_t)text[0];
    if (b0 < 0x80) {
        *code_point = b0;
        return 1;
    }
    // text[1] is read only after a lead byte of 0x80 or more, so the terminator has not been
    // passed; example: D0 90 gives 0x400 + 0x10 = U+0410, and any other lead byte gives 0.
    const uint8_t b1 = (uint8_t)text[1];
    if (b0 != 0xD0 || b1 < 0x80 || b1 > 0xBF)
        return 0;
    *code_point = 0x0400u + (b1 & 0x3Fu);
    return 2;
}

int is_digit_char(uint32_t c)
{
    return c >= '0' && c <= '9';
}

int is_letter_or_digit_char(uint32_t c)
{
    return (c >= 'A' && c <= 'Z') || is_digit_char(c) || is_cyrillic_capital(c);
}

int is_callsign_char(uint32_t c)
{
    return is_letter_or_digit_char(c) || c == '-' || c == '/';
}

int is_callsign_pattern_char(uint32_t c)
{
    return is_callsign_char(c) || c == '*';
}

size_t callsign_code_points(const char *text, uint32_t out[MOVRA_MODEM_CALLSIGN_MAX_CHARS])
{
    if (!text)
        return 0;
    size_t count = 0;
    while (*text) {
        uint32_t c = 0;
        const int n = callsign_next_char(text, &c);
        // The check runs before storing, so a 33rd character returns 0 instead of writing past
        // out.
        if (n == 0 || count == MOVRA_MODEM_CALLSIGN_MAX_CHARS)
            return 0;
        out[count++] = c;
        text += n;
    }
    return count;
}

int callsign_valid(const char *text)
{
    return text_all_chars(text, is_callsign_char);
}

int callsign_pattern_valid(const char *text)
{
    return text_all_chars(text, is_pattern_or_wildcard_char);
}

} // namespace movra_modem_internal

using namespace movra_modem_internal;

int movra_modem_callsign_match(const char *pattern, const char *callsign)
{
    if (!pattern || !callsign || !*callsign)
        return 0;
    uint32_t pat[MOVRA_MODEM_CALLSIGN_MAX_CHARS];
    uint32_t call[MOVRA_MODEM_CALLSIGN_MAX_CHARS];
    const size_t n = callsign_code_points(pattern, pat);
    const size_t m = callsign_code_points(callsign, call);
    if (n == 0 || m == 0)
        return 0;

    /* match[i][j]: the first i pattern characters match the first j callsign characters. */
    bool match[MOVRA_MODEM_CALLSIGN_MAX_CHARS + 1][MOVRA_MODEM_CALLSIGN_MAX_CHARS + 1] = {};
    match[0][0] = true;
    // A run of leading stars matches the empty callsign prefix; any other first character does
    // not.
    for (size_t i = 1; i <= n; ++i)
        if (pat[i - 1] == '*')
            match[i][0] = match[i - 1][0];
    // A star either matches nothing (row above) or takes one more callsign character (column to
    // the left). A callsign character outside the callsign class leaves its cell false unless a
    // star absorbs it. Example: "R*1" against "RA1" sets match[1][1], then the star row is true
    // from column 1 on, and match[3][3] = match[2][2] && '1' == '1' is true.
    for (size_t i = 1; i <= n; ++i) {
        const uint32_t p = pat[i - 1];
        for (size_t j = 1; j <= m; ++j) {
            const uint32_t c = call[j - 1];
            if (p == '*')
                match[i][j] = match[i - 1][j] || match[i][j - 1];
            else if (is_callsign_char(c))
                match[i][j] = match[i - 1][j - 1] && pattern_char_matches(p, c);
        }
    }
    return match[n][m] ? 1 : 0;
}
