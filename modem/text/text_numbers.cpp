/* Locale-free decimal text: fixed-point output from integer arithmetic and small parsers
 * that accept exactly the protocol's number forms. */
#include "text/text_numbers.h"

#include <cmath>
#include <cstring>

namespace movra_modem_internal {

namespace {

/* Largest magnitude (after scaling) that still converts to a 64-bit integer safely. */
static const double FIXED_POINT_SCALED_LIMIT = 9.2e18;
static const uint32_t UINT_TOKEN_LAST_SAFE = 429496728u;

/* Writes the decimal digits of v backwards ending at end; returns the first digit. */
char *write_digits_backwards(char *end, uint64_t v, int min_digits)
{
    char *p = end;
    int written = 0;
    do {
        *--p = (char)('0' + v % 10);
        v /= 10;
        ++written;
    } while (v != 0 || written < min_digits);
    return p;
}

} // namespace

char *format_fixed_point(char *out, size_t cap, double value, int decimals)
{
    if (!out || cap == 0)
        return out;
    if (decimals < 0)
        decimals = 0;
    if (decimals > FIXED_POINT_MAX_DECIMALS)
        decimals = FIXED_POINT_MAX_DECIMALS;
    uint64_t scale = 1;
    for (int i = 0; i < decimals; ++i)
        scale *= 10;

    double scaled = value * (double)scale;
    if (!std::isfinite(scaled) || std::fabs(scaled) >= FIXED_POINT_SCALED_LIMIT)
        scaled = 0.0;
    const int64_t n = (int64_t)(scaled >= 0.0 ? scaled + 0.5 : scaled - 0.5);
    const bool negative = n < 0;
    const uint64_t magnitude = negative ? (uint64_t)0 - (uint64_t)n : (uint64_t)n;

    /* sign + 19 integer digits + point + 18 decimals + terminator fit in 48. */
    char text[48];
    char *end = text + sizeof text - 1;
    *end = '\0';
    char *p = end;
    if (decimals > 0) {
        p = write_digits_backwards(p, magnitude % scale, decimals);
        *--p = '.';
    }
    p = write_digits_backwards(p, magnitude / scale, 1);
    if (negative)
        *--p = '-';

    size_t len = (size_t)(end - p);
    if (len > cap - 1)
        len = cap - 1;
    std::memcpy(out, p, len);
    out[len] = '\0';
    return out;
}

int parse_decimal(const char *text, double *out)
{
    if (!text || !out)
        return 0;
    const char *p = text;
    bool negative = false;
    if (*p == '-' || *p == '+')
        negative = *p++ == '-';
    double value = 0.0;
    int digits = 0;
    for (; *p >= '0' && *p <= '9'; ++p, ++digits)
        value = value * 10.0 + (*p - '0');
    if (*p == '.') {
        double f = 0.1;
        for (++p; *p >= '0' && *p <= '9'; ++p, ++digits) {
            value += (*p - '0') * f;
            f *= 0.1;
        }
    }
    /* A run of digits long enough to overflow is not a number anyone sends. */
    if (digits == 0 || *p != '\0' || !std::isfinite(value))
        return 0;
    *out = negative ? -value : value;
    return 1;
}

uint32_t parse_uint_token(const char *text)
{
    if (!text || *text < '0' || *text > '9')
        return UINT_TOKEN_NONE;
    uint32_t value = 0;
    for (; *text >= '0' && *text <= '9'; ++text) {
        if (value > UINT_TOKEN_LAST_SAFE)
            return UINT_TOKEN_NONE;
        value = value * 10 + (uint32_t)(*text - '0');
    }
    if (*text != '\0' && *text != ' ')
        return UINT_TOKEN_NONE;
    return value;
}

int parse_uint_span(const char *text, size_t n, uint32_t *out)
{
    if (!text || !out || n == 0)
        return 0;
    uint64_t value = 0;
    for (size_t i = 0; i < n; ++i) {
        if (text[i] < '0' || text[i] > '9')
            return 0;
        value = value * 10 + (uint64_t)(text[i] - '0');
        if (value > UINT32_MAX)
            return 0;
    }
    *out = (uint32_t)value;
    return 1;
}

int token_equals(const char *token, size_t len, const char *word)
{
    if (!token || !word)
        return 0;
    return std::strlen(word) == len && std::memcmp(token, word, len) == 0;
}

} // namespace movra_modem_internal
