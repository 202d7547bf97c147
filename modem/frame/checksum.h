/* Check sums of the air protocol: CRC-16/CCITT-FALSE over byte frames, CRC-8 over the air header. */
#ifndef MOVRA_MODEM_CHECKSUM_H
#define MOVRA_MODEM_CHECKSUM_H

#include <cstddef>
#include <cstdint>

namespace movra_modem_internal {

uint16_t crc16_ccitt(const uint8_t *data, size_t length);
uint8_t crc8(const uint8_t *data, size_t length);
uint8_t crc8_buffer(const uint8_t *data, size_t length);

} // namespace movra_modem_internal

#endif
