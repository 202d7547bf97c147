/* The time parameter ("T=120") and the parameters of a query command ("? QTH W=60 N=2"). */
#include "movra_modem.h"

#include "text/text_numbers.h"

#include <cstring>

namespace movra_modem_internal {

namespace {

// Without W= the wait is 600 seconds and without N= the count is 3; W= takes seconds up to
// QUERY_MAX_WAIT_S and stores milliseconds.
static const uint32_t QUERY_DEFAULT_WAIT_MS = 600000;
static const uint32_t QUERY_DEFAULT_COUNT = 3;
static const uint32_t QUERY_MAX_WAIT_S = 3600;
static const uint32_t QUERY_MAX_COUNT = 255;

// A view into the caller's text: start points into it and len bytes belong to the word, with no
// terminator of its own.
struct word_t {
    const char *start;
    size_t len;
};

/* Next space-separated word at or after *pos; false at the end of the text. */
bool next_word(const char **pos, word_t *word)
{
    const char *p = *pos;
    // A run of spaces counts as one separator, and spaces at the end give no word.
    while (*p == ' ')
        ++p;
    if (*p == '\0')
        return false;
    word->start = p;
    while (*p != '\0' && *p != ' ')
        ++p;
    word->len = (size_t)(p - word->start);
    *pos = p;
    return true;
}

/* A value that must be one of the letters in `letters`; its index, or -1. */
int letter_choice(const word_t &value, const char *letters)
{
    if (value.len != 1)
        return -1;
    // strchr also finds the terminator of letters, so the *at test keeps a NUL from mapping to the
    // index just past the last letter.
    const char *at = std::strchr(letters, value.start[0]);
    return at && *at ? (int)(at - letters) : -1;
}

/* Applies one "K=value" word; -2 when the value is bad. */
int apply_query_param(char key, const word_t &value, movra_modem_query_t *out)
{
    switch (key) {
    case 'W': {
        // parse_uint_token stops at the space or end closing the word, and its no-number answer
        // exceeds the limit, so "W=x" and "W=6x" are refused like "W=0". Example: "W=60" stores
        // 60000.
        const uint32_t s = parse_uint_token(value.start);
        if (s == 0 || s > QUERY_MAX_WAIT_S)
            return MOVRA_MODEM_ENOTALLOWED;
        out->wait_ms = s * 1000;
        return MOVRA_MODEM_OK;
    }
    case 'N': {
        const uint32_t n = parse_uint_token(value.start);
        if (n == 0 || n > QUERY_MAX_COUNT)
            return MOVRA_MODEM_ENOTALLOWED;
        out->count = n;
        return MOVRA_MODEM_OK;
    }
    case 'S': {
        const int policy = letter_choice(value, "NMWD");
        if (policy < 0)
            return MOVRA_MODEM_ENOTALLOWED;
        out->policy = (uint8_t)policy;
        return MOVRA_MODEM_OK;
    }
    // Only P reaches here, because is_query_param_word admits only W, N, S and P; "F" stores 0 and
    // "T" stores 1.
    default: {
        const int reply = letter_choice(value, "FT");
        if (reply < 0)
            return MOVRA_MODEM_ENOTALLOWED;
        out->reply = (uint8_t)reply;
        return MOVRA_MODEM_OK;
    }
    }
}

bool is_query_param_word(const word_t &word)
{
    // Only one of these letters directly followed by "=" makes a parameter; any other word, such
    // as "X=1", becomes query text.
    return word.len >= 2 && word.start[1] == '=' && std::strchr("WNSP", word.start[0]);
}

/* Adds a word to the query text when it still fits; a word that does not is dropped. */
void add_query_word(const word_t &word, movra_modem_query_t *out)
{
    // The + 1 reserves a separator and the - 1 the terminator, so text plus terminator stay within
    // MOVRA_MODEM_QUERY_TEXT_MAX.
    if (out->len + word.len + 1 > MOVRA_MODEM_QUERY_TEXT_MAX - 1)
        return;
    if (out->len > 0)
        out->text[out->len++] = ' ';
    std::memcpy(out->text + out->len, word.start, word.len);
    out->len += word.len;
    out->text[out->len] = '\0';
}

} // namespace

} // namespace movra_modem_internal

using namespace movra_modem_internal;

int movra_modem_time_param_parse(const char *text, uint32_t *seconds)
{
    if (!seconds)
        return MOVRA_MODEM_EARG;
    if (!text)
        return MOVRA_MODEM_EDATA;
    // Every T= word is checked and the last wins: "T=10 T=20" gives 20, while one value above the
    // maximum refuses the whole text.
    bool found = false;
    uint32_t last = 0;
    word_t word;
    const char *pos = text;
    while (next_word(&pos, &word)) {
        if (word.len < 2 || word.start[0] != 'T' || word.start[1] != '=')
            continue;
        const uint32_t value = parse_uint_token(word.start + 2);
        if (value > MOVRA_MODEM_TIME_PARAM_MAX)
            return MOVRA_MODEM_ENOTALLOWED;
        last = value;
        found = true;
    }
    if (!found)
        return MOVRA_MODEM_EDATA;
    *seconds = last;
    return MOVRA_MODEM_OK;
}

int movra_modem_time_param_format(uint32_t seconds, char *out, size_t cap, size_t *out_len)
{
    if (!out || cap == 0)
        return MOVRA_MODEM_EARG;
    if (seconds > MOVRA_MODEM_TIME_PARAM_MAX)
        return MOVRA_MODEM_ENOTALLOWED;
    char digits[8];
    format_fixed_point(digits, sizeof digits, (double)seconds, 0);
    const size_t len = 2 + std::strlen(digits);
    // len counts "T=" and the digits; copying len - 1 bytes from digits takes its terminator too.
    // Example: 120 gives "T=120", len 5, so cap must be at least 6.
    if (len > cap - 1)
        return MOVRA_MODEM_ENOROOM;
    out[0] = 'T';
    out[1] = '=';
    std::memcpy(out + 2, digits, len - 1);
    if (out_len)
        *out_len = len;
    return MOVRA_MODEM_OK;
}

int movra_modem_query_parse(const char *text, movra_modem_query_t *out)
{
    if (!text || !out)
        return MOVRA_MODEM_EARG;
    // Zeroing makes policy and reply 0 and the text empty unless a word sets them; a bad parameter
    // returns with the words before it already applied.
    std::memset(out, 0, sizeof *out);
    out->wait_ms = QUERY_DEFAULT_WAIT_MS;
    out->count = QUERY_DEFAULT_COUNT;
    // The "?" may be glued to the first word or stand apart; next_word skips the space either way.
    // Example: "? QTH W=60 N=2" gives text "QTH", wait 60000 ms, count 2.
    const char *pos = text[0] == '?' ? text + 1 : text;
    word_t word;
    while (next_word(&pos, &word)) {
        if (is_query_param_word(word)) {
            const word_t value = {word.start + 2, word.len - 2};
            const int rc = apply_query_param(word.start[0], value, out);
            if (rc != 0)
                return rc;
        } else {
            add_query_word(word, out);
        }
    }
    if (out->len == 0) {
        // Copying 4 bytes takes the terminator of "SNR" as well.
        std::memcpy(out->text, "SNR", 4);
        out->len = 3;
    }
    return MOVRA_MODEM_OK;
}
