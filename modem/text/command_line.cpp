/* Parsing and formatting of command lines ("R SNR=5.0", "Q 73", "V"). */
#include "text/command_line.h"

#include <cstring>

namespace movra_modem_internal {

namespace {

/* Letters in kind order: kind k has COMMAND_LETTERS[k - 1]. */
static const char COMMAND_LETTERS[] = "?H+*VBRWQX";
// Must equal the number of letters in COMMAND_LETTERS, because movra_modem_command_format indexes
// the string with kind - 1.
static const int COMMAND_KIND_COUNT = 10;

int command_kind_of(char c)
{
    // NUL is refused first because strchr finds the string's own terminator and would return kind
    // 11.
    if (c == '\0')
        return 0;
    const char *at = std::strchr(COMMAND_LETTERS, c);
    return at ? (int)(at - COMMAND_LETTERS) + 1 : 0;
}

} // namespace

int is_command_letter(char c)
{
    return command_kind_of(c) != 0;
}

} // namespace movra_modem_internal

using namespace movra_modem_internal;

// Example: "R SNR=5.0" gives kind 7 with payload "SNR=5.0" and len 7; "RX" is EDATA because the
// letter must stand alone or be followed by a space. Spaces after the letter are skipped, trailing
// ones are kept. A payload that is too long still reports its len but leaves the payload zeroed;
// the limit keeps room for the terminator.
int movra_modem_command_parse(const char *line, movra_modem_command_t *out)
{
    if (!line || !out)
        return MOVRA_MODEM_EARG;
    std::memset(out, 0, sizeof *out);
    while (*line == ' ')
        ++line;
    const int kind = command_kind_of(*line);
    if (kind == 0 || (line[1] != ' ' && line[1] != '\0'))
        return MOVRA_MODEM_EDATA;
    out->kind = kind;
    const char *payload = line + 1;
    while (*payload == ' ')
        ++payload;
    const size_t len = std::strlen(payload);
    out->len = len;
    if (len >= MOVRA_MODEM_COMMAND_PAYLOAD_MAX)
        return MOVRA_MODEM_ENOTALLOWED;
    std::memcpy(out->payload, payload, len + 1);
    return MOVRA_MODEM_OK;
}

int movra_modem_command_parse_message(uint8_t msg_class, const char *line,
                                      movra_modem_command_t *out)
{
    if (msg_class != MSG_CLASS_COMMAND)
        return MOVRA_MODEM_EARG;
    return movra_modem_command_parse(line, out);
}

// An empty or null payload writes the letter alone; otherwise the letter, a space and the payload.
// len + 1 must fit in cap: kind 9 with "73" writes "Q 73", len 4, and needs cap of at least 5.
int movra_modem_command_format(int kind, const char *payload, char *out, size_t cap,
                               size_t *out_len)
{
    if (kind < 1 || kind > COMMAND_KIND_COUNT || !out || cap == 0)
        return MOVRA_MODEM_EARG;
    const char letter = COMMAND_LETTERS[kind - 1];
    const size_t payload_len = payload ? std::strlen(payload) : 0;
    const size_t len = payload_len == 0 ? 1 : 2 + payload_len;
    if (len > cap - 1)
        return MOVRA_MODEM_ENOROOM;
    out[0] = letter;
    if (payload_len > 0) {
        out[1] = ' ';
        std::memcpy(out + 2, payload, payload_len);
    }
    out[len] = '\0';
    if (out_len)
        *out_len = len;
    return MOVRA_MODEM_OK;
}
