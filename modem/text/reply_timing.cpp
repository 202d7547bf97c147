/* Reply delays, reply chances and reply offsets from CRC-16 hashes of id and callsign. */
#include "text/reply_timing.h"

#include "frame/checksum.h"
#include "movra_modem.h"

#include <cstring>

namespace movra_modem_internal {

namespace {

static const size_t ID_BYTES = 8;
static const uint32_t REPLY_DELAY_MIN_MS = 50;
static const uint32_t REPLY_DELAY_SPREAD_MS = 1951;
static const uint8_t REPLY_CHANCE_SALT = 165;
static const uint32_t REPLY_OFFSET_MIN_MS = 500;

/* Copies id and at most 64 callsign bytes into buf; returns the length used. */
size_t id_and_callsign(uint8_t *buf, const uint8_t *id, const char *callsign)
{
    std::memcpy(buf, id, ID_BYTES);
    size_t n = ID_BYTES;
    if (callsign) {
        const size_t len = strnlen(callsign, MOVRA_MODEM_CALLSIGN_MAX);
        std::memcpy(buf + n, callsign, len);
        n += len;
    }
    return n;
}

} // namespace

uint16_t reply_hash(const uint8_t *id, const char *callsign, uint8_t a, uint8_t b)
{
    uint8_t buf[ID_BYTES + MOVRA_MODEM_CALLSIGN_MAX + 2];
    size_t n = id_and_callsign(buf, id, callsign);
    buf[n++] = a;
    buf[n++] = b;
    return crc16_ccitt(buf, n);
}

} // namespace movra_modem_internal

using namespace movra_modem_internal;

uint32_t movra_modem_reply_delay_ms(const uint8_t *id, const char *callsign, uint8_t salt)
{
    if (!id)
        return REPLY_DELAY_MIN_MS;
    return REPLY_DELAY_MIN_MS + reply_hash(id, callsign, salt, 0) % REPLY_DELAY_SPREAD_MS;
}

int movra_modem_reply_chance(const uint8_t *id, const char *callsign, uint8_t salt,
                             uint8_t percent)
{
    if (!id || percent == 0)
        return 0;
    if (percent >= 100)
        return 1;
    return reply_hash(id, callsign, salt, REPLY_CHANCE_SALT) % 100 < percent ? 1 : 0;
}

uint32_t movra_modem_reply_offset_ms(const uint8_t *id, const char *callsign, uint32_t window_ms,
                                     uint32_t reserve_ms)
{
    /* 64-bit sums: a reserve near the 32-bit limit must not wrap below the window. */
    if (!id || !callsign || (uint64_t)reserve_ms + REPLY_OFFSET_MIN_MS >= window_ms)
        return REPLY_OFFSET_MIN_MS;
    const uint32_t spread = window_ms - reserve_ms - REPLY_OFFSET_MIN_MS;
    uint8_t buf[ID_BYTES + MOVRA_MODEM_CALLSIGN_MAX];
    const size_t n = id_and_callsign(buf, id, callsign);
    return REPLY_OFFSET_MIN_MS + crc16_ccitt(buf, n) % spread;
}
