/* Helpers behind the metadata tag writers and readers. */
#ifndef MOVRA_MODEM_METADATA_H
#define MOVRA_MODEM_METADATA_H

#include "movra_modem.h"

#include <cstdint>

namespace movra_modem_internal {

/* Band codes 0..29 and 128..255 are valid; 30..127 are not. */
bool range_code_valid(uint8_t code);
void write_be32(uint8_t *out, uint32_t value);
uint32_t read_be32(const uint8_t *in);

} // namespace movra_modem_internal

#endif
