/* Bit-level access for the header bit fields of the byte frame. */
#include "frame/bit_io.h"

#include "movra_modem.h"

namespace movra_modem_internal {

int bit_writer_put(bit_writer_t *writer, uint64_t value, unsigned n)
{
    if (n > 64)
        return MOVRA_MODEM_EARG;
    // The byte that would hold the last bit is checked before anything is written, so a refused
    // put changes neither data nor bit_pos. n = 0 always succeeds.
    if (n > 0 && (writer->bit_pos + n - 1) / 8 >= writer->capacity)
        return MOVRA_MODEM_ENOROOM;
    // i counts down from n - 1, so the highest of the n bits goes out first. Each bit is set or
    // cleared explicitly, so earlier buffer contents do not matter.
    for (unsigned i = n; i-- > 0;) {
        const size_t byte = writer->bit_pos / 8;
        const uint8_t mask = (uint8_t)(0x80u >> (writer->bit_pos % 8));
        if ((value >> i) & 1u)
            writer->data[byte] |= mask;
        else
            writer->data[byte] &= (uint8_t)~mask;
        ++writer->bit_pos;
    }
    return MOVRA_MODEM_OK;
}

uint64_t bit_reader_get(bit_reader_t *reader, unsigned n)
{
    uint64_t value = 0;
    // Requests above 64 stop after 64 bits, and the position moves only that far.
    for (unsigned i = 0; i < n && i < 64; ++i) {
        const size_t byte = reader->bit_pos / 8;
        unsigned bit = 0;
        if (byte < reader->capacity)
            bit = (reader->data[byte] >> (7 - reader->bit_pos % 8)) & 1u;
        value = (value << 1) | bit;
        ++reader->bit_pos;
    }
    return value;
}

} // namespace movra_modem_internal
