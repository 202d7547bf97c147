/* CRC-16/CCITT-FALSE (poly 0x1021, init 0xFFFF) and CRC-8 (poly 0x07, init 0), both MSB first. */
#include "frame/checksum.h"

namespace movra_modem_internal {

uint16_t crc16_ccitt(const uint8_t *data, size_t length)
{
    // Each byte enters the top of the register and is shifted through eight times. A null data
    // pointer or a zero length returns the initial 0xFFFF.
    uint16_t crc = 0xFFFF;
    for (size_t i = 0; data && i < length; ++i) {
        crc ^= (uint16_t)(data[i] << 8);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 0x8000) ? (uint16_t)((crc << 1) ^ 0x1021) : (uint16_t)(crc << 1);
    }
    return crc;
}

uint8_t crc8(const uint8_t *data, size_t length)
{
    // Uses the same scheme in eight bits; null or empty input gives 0.
    uint8_t crc = 0;
    for (size_t i = 0; data && i < length; ++i) {
        crc ^= data[i];
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 0x80) ? (uint8_t)((crc << 1) ^ 0x07) : (uint8_t)(crc << 1);
    }
    return crc;
}

// Returns exactly what crc8 returns for the same input.
uint8_t crc8_buffer(const uint8_t *data, size_t length)
{
    return crc8(data, length);
}

} // namespace movra_modem_internal
