/* Number parsers and the fixed-point formatter of the protocol's text forms.
 * They never consult the locale: the decimal separator on the air is always ".". */
#ifndef MOVRA_MODEM_TEXT_NUMBERS_H
#define MOVRA_MODEM_TEXT_NUMBERS_H

#include <cstddef>
#include <cstdint>

namespace movra_modem_internal {

/* Most decimals format_fixed_point writes; larger requests are cut to it. */
static const int FIXED_POINT_MAX_DECIMALS = 18;
/* parse_uint_token's answer for "no number". */
static const uint32_t UINT_TOKEN_NONE = 4294967295u;

/* Writes value with exactly `decimals` decimals, halves rounded away from zero; a value that
 * is not finite or too large to scale gives 0. The text is cut to cap - 1 characters. */
char *format_fixed_point(char *out, size_t cap, double value, int decimals);

/* [+-]digits[.digits], at least one digit, nothing else; 1 and the value, or 0. */
int parse_decimal(const char *text, double *out);

/* Decimal digits up to the end or a space; UINT_TOKEN_NONE when there are none, another
 * character ends them, or the value exceeds 4294967289. */
uint32_t parse_uint_token(const char *text);

/* Exactly n digits that fit in 32 bits; 1 and the value, or 0. */
int parse_uint_span(const char *text, size_t n, uint32_t *out);

int token_equals(const char *token, size_t len, const char *word);

} // namespace movra_modem_internal

#endif
