/* Bit writer and reader over byte buffers, most significant bit first. */
#ifndef MOVRA_MODEM_BIT_IO_H
#define MOVRA_MODEM_BIT_IO_H

#include <cstddef>
#include <cstdint>

namespace movra_modem_internal {

struct bit_writer_t {
    uint8_t *data;
    size_t capacity; /* bytes */
    size_t bit_pos;
};

struct bit_reader_t {
    const uint8_t *data;
    size_t capacity; /* bytes */
    size_t bit_pos;
};

/* Appends the n (<= 64) low bits of value; -7 when they would pass the capacity. */
int bit_writer_put(bit_writer_t *writer, uint64_t value, unsigned n);
/* The next n (<= 64) bits; bits past the capacity read as 0 and the position still advances. */
uint64_t bit_reader_get(bit_reader_t *reader, unsigned n);

} // namespace movra_modem_internal

#endif
