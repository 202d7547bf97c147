/* CRC-8 of a text's bytes, for callers that check short protocol strings. */
#include "frame/checksum.h"
#include "movra_modem.h"

#include <cstring>

using namespace movra_modem_internal;

uint8_t movra_modem_crc8_string(const char *text)
{
    if (!text)
        return 0;
    return crc8((const uint8_t *)text, std::strlen(text));
}
