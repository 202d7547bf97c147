/* Bit, byte and symbol packing of the air protocol (most significant bit first throughout). */
#include "fec/bit_pack.h"

#include "fec/soft_bits.h"
#include "movra_modem.h"

namespace movra_modem_internal {

namespace {

// Symbols are stored one per uint8_t, so no symbol can hold more than 8 bits.
static const unsigned MAX_SYMBOL_BITS = 8;

bool symbol_bits_valid(unsigned b)
{
    return b >= 1 && b <= MAX_SYMBOL_BITS;
}

} // namespace

size_t bytes_to_bits(const uint8_t *bytes, size_t n, uint8_t *bits)
{
    if (!bytes || !bits)
        return 0;
    // Bit k of byte i goes to index 8i + k, so 0xA0 becomes 1,0,1,0,0,0,0,0. The output must hold
    // 8n bytes.
    for (size_t i = 0; i < n; ++i)
        for (unsigned k = 0; k < 8; ++k)
            bits[8 * i + k] = (uint8_t)((bytes[i] >> (7 - k)) & 1u);
    return 8 * n;
}

size_t bits_to_bytes(const uint8_t *bits, size_t n, uint8_t *bytes)
{
    if (!bits || !bytes)
        return 0;
    // The output is zeroed first because bits are only ORed in. For n = 10 this gives 2 bytes, and
    // the last 6 bits of the second byte stay 0.
    size_t count = (n + 7) / 8;
    for (size_t i = 0; i < count; ++i)
        bytes[i] = 0;
    for (size_t i = 0; i < n; ++i) {
        if (bits[i])
            bytes[i / 8] |= (uint8_t)(0x80u >> (i % 8));
    }
    return count;
}

size_t bits_to_symbols(const uint8_t *bits, size_t n, unsigned b, uint8_t *symbols)
{
    if (!bits || !symbols || !symbol_bits_valid(b))
        return 0;
    // For n = 10 and b = 3 there are 4 symbols; the last one is bit 9 followed by two padding
    // zeros, so its value is bit9 << 2.
    size_t count = (n + b - 1) / b;
    for (size_t s = 0; s < count; ++s) {
        unsigned value = 0;
        for (unsigned k = 0; k < b; ++k) {
            size_t i = s * b + k;
            value = (value << 1) | ((i < n && bits[i]) ? 1u : 0u);
        }
        symbols[s] = (uint8_t)value;
    }
    return count;
}

size_t bytes_to_symbols(const uint8_t *bytes, size_t n, unsigned b, uint8_t *symbols)
{
    if (!bytes || !symbols || !symbol_bits_valid(b))
        return 0;
    // Does the same as bits_to_symbols but reads bit i straight from byte i / 8 at shift 7 - i %
    // 8. One byte with b = 3 gives 3 symbols, and the last holds bits 6 and 7 plus one zero pad.
    size_t total_bits = 8 * n;
    size_t count = (total_bits + b - 1) / b;
    for (size_t s = 0; s < count; ++s) {
        unsigned value = 0;
        for (unsigned k = 0; k < b; ++k) {
            size_t i = s * b + k;
            unsigned bit = i < total_bits ? (bytes[i / 8] >> (7 - i % 8)) & 1u : 0u;
            value = (value << 1) | bit;
        }
        symbols[s] = (uint8_t)value;
    }
    return count;
}

size_t symbols_to_bytes(const uint8_t *symbols, size_t count, unsigned b, uint8_t *bytes)
{
    if (!symbols || !bytes || !symbol_bits_valid(b))
        return 0;
    size_t total_bits = count * b;
    // Three 3-bit symbols make 9 bits, which round up to 2 bytes. The low 7 bits of the second
    // byte stay zero.
    size_t n = (total_bits + 7) / 8;
    for (size_t i = 0; i < n; ++i)
        bytes[i] = 0;
    for (size_t s = 0; s < count; ++s) {
        unsigned value = symbols[s] & ((1u << b) - 1u);
        for (unsigned k = 0; k < b; ++k) {
            size_t i = s * b + k;
            if ((value >> (b - 1 - k)) & 1u)
                bytes[i / 8] |= (uint8_t)(0x80u >> (i % 8));
        }
    }
    return n;
}

size_t symbols_to_soft_bits(const uint8_t *symbols, const int8_t *soft_store, unsigned b,
                            size_t first, size_t count, int8_t *out)
{
    // b cannot exceed the store's per-symbol stride, because each symbol's soft bits are read from
    // offset s * SOFT_BITS_PER_SYMBOL. out must hold count * b values.
    if (!symbols || !out || b < 1 || b > SOFT_BITS_PER_SYMBOL)
        return 0;
    for (size_t i = 0; i < count; ++i) {
        size_t s = first + i;
        int8_t *dst = out + i * b;
        if (soft_store) {
            // Only the first b of the symbol's stored soft bits are copied.
            for (unsigned k = 0; k < b; ++k)
                dst[k] = soft_store[s * SOFT_BITS_PER_SYMBOL + k];
        } else {
            soft_bits_from_symbol(symbols[s], b, dst);
        }
    }
    return count * b;
}

} // namespace movra_modem_internal

using namespace movra_modem_internal;

size_t movra_modem_bytes_to_nibbles(const uint8_t *bytes, size_t n, uint8_t *nibbles)
{
    if (!bytes || !nibbles)
        return 0;
    // The high nibble comes first, so 0x3C becomes 3, 12. The output must hold 2n bytes.
    for (size_t i = 0; i < n; ++i) {
        nibbles[2 * i] = (uint8_t)(bytes[i] >> 4);
        nibbles[2 * i + 1] = (uint8_t)(bytes[i] & 0xF);
    }
    return 2 * n;
}

size_t movra_modem_nibbles_to_bytes(const uint8_t *nibbles, size_t n, uint8_t *bytes)
{
    if (!nibbles || !bytes)
        return 0;
    // An odd n drops the last nibble; n = 5 gives 2 bytes. Only the low 4 bits of each nibble are
    // used.
    for (size_t i = 0; i < n / 2; ++i)
        bytes[i] = (uint8_t)(((nibbles[2 * i] & 0xF) << 4) | (nibbles[2 * i + 1] & 0xF));
    return n / 2;
}
