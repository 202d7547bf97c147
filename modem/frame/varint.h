/* Unsigned LEB128 varints shared by the byte frame and the metadata block. */
#ifndef MOVRA_MODEM_VARINT_H
#define MOVRA_MODEM_VARINT_H

#include "movra_modem.h"

#include <cstddef>
#include <cstdint>

namespace movra_modem_internal {

/* Number of bytes the varint of value takes (1..10). */
size_t varint_size(uint64_t value);

} // namespace movra_modem_internal

#endif
