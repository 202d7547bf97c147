/* Mode strings ("S=200 B=360 F=RS_4_2 E=N") and the mode recommendation from a measured SNR
 * or error count. */
#include "modes/modes.h"

#include "air/mode_word.h"
#include "air/tone_plan.h"
#include "text/text_numbers.h"

#include <cstdio>
#include <cstring>

namespace movra_modem_internal {

namespace {

// Converts mode records to and from their text form and picks a mode from a measured SNR or error
// ratio. Parsing starts from the defaults, maps each "X=value" word through the speed, band, FEC
// and policy tables, then checks the whole record. Formatting checks first and prints the same
// four words in physical units. Every path that accepts or emits a mode goes through
// mode_valid_with_policy, which adds a policy range check to mode_valid on the four mode bytes.
// FEC kinds are indexes into FEC_NAMES and policies indexes into POLICY_LETTERS.
static const char *const FEC_NAMES[] = {"RAW",      "RS_4_2",   "CONV_1_2", "CONV_K9_1_2",
                                        "LDPC_1_2", "LDPC_1_3", "LDPC_1_4"};
static const unsigned FEC_COUNT = sizeof FEC_NAMES / sizeof FEC_NAMES[0];
static const char POLICY_LETTERS[] = {'N', 'M', 'W', 'D'};
static const unsigned POLICY_COUNT = sizeof POLICY_LETTERS;
static const unsigned MAX_SPEED = 5;
// Index into FEC_NAMES, here the last entry "LDPC_1_4".
static const unsigned ROBUST_FEC = 6;
static const unsigned RECOMMENDED_BAND = 2;
// The recommendation never picks speed 5 on a band whose tone spacing is below this many Hz.
static const unsigned MIN_SPACING_FOR_SPEED5_HZ = 30;
static const double DEFAULT_MARGIN_DB = 3.0;
static const double ROBUST_MARGIN_DB = 6.0;
// Error ratio (errors / total) from which the error-based recommendation switches to robust mode.
static const double ROBUST_ERROR_RATIO = 0.25;

/* Threshold of each speed code in dB; codes above the table use the last entry. */
static const double SPEED_SNR_THRESHOLDS[] = {-99.0, -4.0, -2.5, 0.5, 1.5, 0.5};

// The byte order is version, fec, speed, band, the form mode_valid checks. Policy is not part of
// it, which is why mode_valid_with_policy checks it on its own.
static void mode_bytes(const movra_modem_mode_t *mode, uint8_t out[4])
{
    out[0] = mode->version;
    out[1] = mode->fec;
    out[2] = mode->speed;
    out[3] = mode->band;
}

/* Speed code of a symbol duration, or 0 when no speed has it. */
static unsigned speed_for_ms(uint32_t ms)
{
    // The first speed whose symbol duration equals ms exactly wins, so a duration matching no
    // speed rejects the word.
    for (unsigned s = 1; s <= MAX_SPEED; ++s) {
        if (movra_modem_speed_symbol_ms(s) == ms)
            return s;
    }
    return 0;
}

/* Band of a band width in Hz, or BAND_COUNT when no band has it. */
static unsigned band_for_width(uint32_t hz)
{
    for (unsigned b = 0; b < BAND_COUNT; ++b) {
        if (movra_modem_band_width_hz(b) == hz)
            return b;
    }
    return BAND_COUNT;
}

// token_equals compares the length-delimited token with each name, so value need not be
// nul-terminated.
static int index_of_name(const char *value, size_t len, const char *const *names, unsigned n)
{
    for (unsigned i = 0; i < n; ++i) {
        if (token_equals(value, len, names[i]))
            return (int)i;
    }
    return -1;
}

static int index_of_letter(const char *value, size_t len)
{
    for (unsigned i = 0; i < POLICY_COUNT; ++i) {
        // Each letter becomes a one-character string so it can be compared the same way as the FEC
        // names.
        const char word[2] = {POLICY_LETTERS[i], '\0'};
        if (token_equals(value, len, word))
            return (int)i;
    }
    return -1;
}

/* Applies one "X=value" word; 0, or -2 for a bad value. Unknown letters are ignored. */
static int apply_mode_word(const char *word, size_t len, movra_modem_mode_t *out)
{
    // The caller guarantees len >= 2 and word[1] == '='. For "F=RS_4_2" the value is "RS_4_2" with
    // length 6, and for "F=" the length is 0.
    const char *value = word + 2;
    size_t value_len = len - 2;
    switch (word[0]) {
    case 'S': {
        // The value is a symbol duration in milliseconds, stored as the matching speed code.
        unsigned speed = speed_for_ms(parse_uint_token(value));
        if (speed == 0)
            return MOVRA_MODEM_ENOTALLOWED;
        out->speed = (uint8_t)speed;
        return MOVRA_MODEM_OK;
    }
    case 'B': {
        // The value is a band width in Hz, stored as the band index with that width.
        unsigned band = band_for_width(parse_uint_token(value));
        if (band >= BAND_COUNT)
            return MOVRA_MODEM_ENOTALLOWED;
        out->band = (uint8_t)band;
        return MOVRA_MODEM_OK;
    }
    case 'F': {
        int fec = index_of_name(value, value_len, FEC_NAMES, FEC_COUNT);
        if (fec < 0)
            return MOVRA_MODEM_ENOTALLOWED;
        out->fec = (uint8_t)fec;
        return MOVRA_MODEM_OK;
    }
    case 'E': {
        int policy = index_of_letter(value, value_len);
        if (policy < 0)
            return MOVRA_MODEM_ENOTALLOWED;
        out->policy = (uint8_t)policy;
        return MOVRA_MODEM_OK;
    }
    // Words with other letters are skipped, so they never fail a parse.
    default:
        return MOVRA_MODEM_OK;
    }
}

} // namespace

// The defaults are version 1, FEC 1 ("RS_4_2"), speed 1, band 0 and policy 0 ('N'). Parsing and
// the recommendations start from these, so any word a string leaves out keeps its default.
void mode_set_defaults(movra_modem_mode_t *mode)
{
    if (!mode)
        return;
    mode->version = 1;
    mode->fec = 1;
    mode->speed = 1;
    mode->band = 0;
    mode->policy = 0;
}

int mode_valid_with_policy(const movra_modem_mode_t *mode)
{
    // The policy is checked here because mode_bytes does not carry it.
    if (!mode || mode->policy >= POLICY_COUNT)
        return 0;
    uint8_t bytes[4];
    mode_bytes(mode, bytes);
    return mode_valid(bytes) ? 1 : 0;
}

const char *fec_kind_name(unsigned fec)
{
    // Out-of-range kinds get "?" rather than reading past the table.
    return fec < FEC_COUNT ? FEC_NAMES[fec] : "?";
}

char policy_letter(unsigned policy)
{
    return policy < POLICY_COUNT ? POLICY_LETTERS[policy] : '\0';
}

double speed_snr_threshold(unsigned speed)
{
    const unsigned n = sizeof SPEED_SNR_THRESHOLDS / sizeof SPEED_SNR_THRESHOLDS[0];
    // Speeds past the table reuse its last entry: with 6 entries, speed 9 reads index 5 and gets
    // 0.5 dB.
    return SPEED_SNR_THRESHOLDS[speed < n ? speed : n - 1];
}

} // namespace movra_modem_internal

using namespace movra_modem_internal;

// A null text yields the defaults and OK. An empty or all-space text also yields the defaults, but
// after the validity check.
int movra_modem_mode_parse(const char *text, movra_modem_mode_t *out)
{
    if (!out)
        return MOVRA_MODEM_EARG;
    mode_set_defaults(out);
    if (!text)
        return MOVRA_MODEM_OK;
    const char *p = text;
    while (*p) {
        // Only ' ' separates words, so a tab stays inside a word.
        while (*p == ' ')
            ++p;
        const char *word = p;
        while (*p && *p != ' ')
            ++p;
        size_t len = (size_t)(p - word);
        // Short words or words without '=' in second place are skipped silently. The loop still
        // advances because p has already moved past the word, and a zero length only occurs at the
        // end of the text.
        if (len < 2 || word[1] != '=')
            continue;
        // The first bad value ends the parse with its error and leaves out partly filled. A later
        // word with the same letter overrides an earlier one.
        int rc = apply_mode_word(word, len, out);
        if (rc != MOVRA_MODEM_OK)
            return rc;
    }
    // Words that are each valid can still form a rejected combination, which also returns
    // ENOTALLOWED.
    return mode_valid_with_policy(out) ? MOVRA_MODEM_OK : MOVRA_MODEM_ENOTALLOWED;
}

int movra_modem_mode_format(const movra_modem_mode_t *mode, char *out, size_t capacity,
                            size_t *out_len)
{
    if (!mode || !out || capacity == 0)
        return MOVRA_MODEM_EARG;
    if (!mode_valid_with_policy(mode))
        return MOVRA_MODEM_ENOTALLOWED;
    // Speed and band are printed as milliseconds and Hz, the units movra_modem_mode_parse reads.
    int n = std::snprintf(out, capacity, "S=%u B=%u F=%s E=%c",
                          movra_modem_speed_symbol_ms(mode->speed),
                          movra_modem_band_width_hz(mode->band), fec_kind_name(mode->fec),
                          policy_letter(mode->policy));
    // snprintf returns the length it needed, so n >= capacity means the text was cut short. out
    // then holds a truncated string and the call returns ENOROOM.
    if (n < 0 || (size_t)n >= capacity)
        return MOVRA_MODEM_ENOROOM;
    if (out_len)
        *out_len = (size_t)n;
    return MOVRA_MODEM_OK;
}

movra_modem_mode_t *movra_modem_recommend_mode(movra_modem_mode_t *out, double snr_db,
                                               double margin_db, unsigned flags)
{
    if (!out)
        return nullptr;
    bool robust = (flags & MOVRA_MODEM_RECOMMEND_ROBUST) != 0;
    // A zero or negative margin means the 3 dB default. The robust flag replaces any margin with 6
    // dB.
    double margin = margin_db > 0.0 ? margin_db : DEFAULT_MARGIN_DB;
    if (robust)
        margin = ROBUST_MARGIN_DB;
    double x = snr_db - margin;

    // Starts from the defaults, then sets the robust FEC if asked and always uses band 2.
    mode_set_defaults(out);
    if (robust)
        out->fec = (uint8_t)ROBUST_FEC;
    out->band = (uint8_t)RECOMMENDED_BAND;
    unsigned speed = 1;
    // The loop keeps the last speed that passes, not the one before the first failure. Example:
    // SNR 4 dB with the default margin gives x = 1.0. That passes speeds 1 to 3 (-4, -2.5, 0.5),
    // fails speed 4 (1.5) and passes speed 5 (0.5). The result is speed 5, or speed 3 when the
    // band spacing rules speed 5 out.
    for (unsigned s = 1; s <= MAX_SPEED; ++s) {
        if (s == MAX_SPEED && band_spacing_hz(out->band) < MIN_SPACING_FOR_SPEED5_HZ)
            continue;
        /* Written so that a NaN SNR keeps the slowest speed. */
        if (speed_snr_threshold(s) <= x)
            speed = s;
    }
    out->speed = (uint8_t)speed;
    return out;
}

movra_modem_mode_t *movra_modem_recommend_mode_from_errors(movra_modem_mode_t *out,
                                                           double snr_db, uint32_t errors,
                                                           uint32_t total, unsigned flags)
{
    if (!out)
        return nullptr;
    // A total of zero counts as no errors and avoids dividing by zero. Example: 30 errors in 100
    // gives 0.3 >= 0.25, which selects robust mode.
    double ratio = total ? (double)errors / (double)total : 0.0;
    bool many_errors = ratio >= ROBUST_ERROR_RATIO;
    if (many_errors)
        flags |= MOVRA_MODEM_RECOMMEND_ROBUST;
    // A margin of 0 selects the default margin, and the robust flag overrides it with 6 dB.
    movra_modem_recommend_mode(out, snr_db, 0.0, flags);
    if (many_errors && out->fec < ROBUST_FEC)
        out->fec = (uint8_t)ROBUST_FEC;
    return out;
}

int movra_modem_mode_copy_if_valid(const movra_modem_mode_t *mode, movra_modem_mode_t *out,
                                   int *valid_out)
{
    if (!mode || !out || !valid_out)
        return MOVRA_MODEM_EARG;
    // An invalid source leaves out holding the defaults rather than the rejected values. The
    // result is OK either way, and validity is reported through valid_out.
    if (mode_valid_with_policy(mode)) {
        *out = *mode;
        *valid_out = 1;
    } else {
        mode_set_defaults(out);
        *valid_out = 0;
    }
    return MOVRA_MODEM_OK;
}
