/* FEC framing of the payload: CRC-16, symbols of the band's width, parity by kind, interleaving. */
#include "fec/fec_frame.h"

#include "fec/bit_pack.h"
#include "fec/convolutional.h"
#include "fec/interleaver.h"
#include "fec/ldpc.h"
#include "fec/reed_solomon.h"
#include "fec/soft_bits.h"
#include "frame/checksum.h"

#include <cstdlib>
#include <cstring>

namespace movra_modem_internal {

namespace {

// The CRC-16 after the frame counts as information, so a 10-byte frame carries 8 × (10 + 2) = 96
// information bits.
static const size_t CRC_BYTES = 2;
/* Protected block: the largest frame, its CRC and room for the fill bits of the last symbol. */
static const size_t MAX_BLOCK_BYTES = MOVRA_MODEM_MAX_FRAME_BYTES + CRC_BYTES + 1;
// Zeroed room in decode_code's soft buffer past the n systematic values and the b values per
// parity symbol; calloc clears it, so any position no symbol writes reads as 0.
static const size_t SOFT_SLACK = 8;

size_t ceil_div(size_t a, size_t b)
{
    // Rounds up, and b must be non-zero. Example: 96 bits in 5-bit symbols give (96 + 4) / 5 = 20
    // symbols, the last holding 4 fill bits.
    return (a + b - 1) / b;
}

bool is_conv(unsigned kind)
{
    return kind == MOVRA_MODEM_FEC_CONV_1_2 || kind == MOVRA_MODEM_FEC_CONV_K9_1_2;
}

bool is_ldpc(unsigned kind)
{
    // The range test relies on LDPC_1_2 through LDPC_1_4 being consecutive kind values.
    return kind >= MOVRA_MODEM_FEC_LDPC_1_2 && kind <= MOVRA_MODEM_FEC_LDPC_1_4;
}

/* r of the LDPC kinds: 2, 3, 4. */
unsigned ldpc_rate(unsigned kind)
{
    // Only LDPC kinds reach here; LDPC_1_3 gives 3.
    return kind - MOVRA_MODEM_FEC_LDPC_1_2 + 2;
}

/* Code bits beyond the information bits that the kind sends as parity symbols. */
size_t parity_bits(unsigned kind, size_t info_bits)
{
    // A convolutional kind sends one parity bit per information bit plus the encoder's tail bits:
    // 96 information bits with K = 7 give 102. LDPC kinds send r − 1 parity bits per information
    // bit, so LDPC_1_4 on 96 bits gives 288. Callers use this only for convolutional and LDPC
    // kinds.
    if (kind == MOVRA_MODEM_FEC_CONV_1_2)
        return info_bits + CONV_K7_TAIL;
    if (kind == MOVRA_MODEM_FEC_CONV_K9_1_2)
        return info_bits + CONV_K9_TAIL;
    return (ldpc_rate(kind) - 1) * info_bits;
}

bool frame_length_valid(size_t frame_len)
{
    // The upper bound keeps the frame, its CRC and a fill byte inside MAX_BLOCK_BYTES.
    return frame_len >= MIN_FRAME_BYTES && frame_len <= MOVRA_MODEM_MAX_FRAME_BYTES;
}

/* The frame followed by its CRC-16, high byte first. */
void protect_block(const uint8_t *frame, size_t frame_len, uint8_t *block)
{
    // block must hold frame_len + 2 bytes; the CRC covers the frame bytes only.
    std::memcpy(block, frame, frame_len);
    uint16_t crc = crc16_ccitt(frame, frame_len);
    block[frame_len] = (uint8_t)(crc >> 8);
    block[frame_len + 1] = (uint8_t)(crc & 0xFF);
}

// The data symbols already sit at symbols[0..D). When D is odd, one zero symbol is added at D so
// the data splits into pairs. Each pair j yields two parity symbols at coded_data + 2j, so the
// parity half mirrors the data half. Example: D = 21 gives coded_data 22, a pad at 21, parity at
// 22..43, and 44 symbols in all.
int append_rs_parity(const fec_layout &lay, uint8_t *symbols, size_t capacity)
{
    if (lay.coded_data > lay.data_symbols) {
        // The pad is written before the total is checked, so it needs its own room test.
        if (capacity <= lay.data_symbols)
            return MOVRA_MODEM_ENOROOM;
        symbols[lay.data_symbols] = 0;
    }
    if (capacity < lay.total)
        return MOVRA_MODEM_ENOROOM;
    for (size_t j = 0; j < lay.coded_data / 2; ++j) {
        // Any non-zero result from rs42_encode is reported as ECORRECT.
        if (rs42_encode(lay.bits_per_symbol, symbols + 2 * j, symbols + lay.coded_data + 2 * j))
            return MOVRA_MODEM_ECORRECT;
    }
    return MOVRA_MODEM_OK;
}

// The block is unpacked to one byte per bit. n is always a multiple of 8, so n / 8 bytes cover it
// exactly. The kind's encoder then runs, and its parity bits are packed into symbols right after
// the data symbols, which stay untouched.
int append_code_parity(unsigned kind, const fec_layout &lay, const uint8_t *block,
                       uint8_t *symbols, size_t capacity)
{
    if (capacity < lay.total)
        return MOVRA_MODEM_ENOROOM;
    size_t n = lay.info_bits;
    uint8_t *bits = (uint8_t *)std::malloc(n);
    uint8_t *parity = (uint8_t *)std::malloc(parity_bits(kind, n));
    // Starting at ENOROOM makes a failed allocation the result without a further branch.
    int rc = MOVRA_MODEM_ENOROOM;
    if (bits && parity) {
        bytes_to_bits(block, n / 8, bits);
        if (kind == MOVRA_MODEM_FEC_CONV_1_2)
            rc = conv_k7_encode(bits, n, parity);
        else if (kind == MOVRA_MODEM_FEC_CONV_K9_1_2)
            rc = conv_k9_encode(bits, n, parity);
        else
            rc = ldpc_encode(bits, n, ldpc_rate(kind), parity);
        // An encoder's memory failure passes through unchanged; every other non-zero code becomes
        // ECORRECT.
        if (rc == MOVRA_MODEM_ENOROOM) {
            /* lack of memory stays a memory error */
        } else if (rc != 0) {
            rc = MOVRA_MODEM_ECORRECT;
        } else {
            bits_to_symbols(parity, parity_bits(kind, n), lay.bits_per_symbol,
                            symbols + lay.data_symbols);
        }
    }
    // free on a null pointer does nothing, so both buffers are released whichever allocation
    // failed.
    std::free(bits);
    std::free(parity);
    return rc;
}

/* Soft bits of the data symbols from 0 and of the parity symbols from N, then the code's decoder. */
int decode_code(unsigned kind, const fec_layout &lay, const uint8_t *symbols,
                const int8_t *soft_store, uint8_t *block)
{
    unsigned b = lay.bits_per_symbol;
    size_t n = lay.info_bits;
    // One buffer holds the n systematic soft bits, then the parity soft bits from offset n. This
    // is the contiguous layout ldpc_decode expects: information variables first, then parity
    // variables.
    int8_t *soft = (int8_t *)std::calloc(n + b * lay.parity_symbols + SOFT_SLACK, 1);
    uint8_t *bits = (uint8_t *)std::malloc(n);
    int rc = MOVRA_MODEM_ENOROOM;
    if (soft && bits) {
        // The data symbols write data_symbols × b values, up to b − 1 past n because of fill bits.
        // The parity symbols are written next from offset n and overwrite that overhang, so this
        // order must stay. Example: n = 96 and b = 5 write 100 values, and positions 96..99 are
        // then replaced by parity.
        symbols_to_soft_bits(symbols, soft_store, b, 0, lay.data_symbols, soft);
        symbols_to_soft_bits(symbols, soft_store, b, lay.data_symbols, lay.parity_symbols,
                             soft + n);
        if (kind == MOVRA_MODEM_FEC_CONV_1_2)
            rc = viterbi_k7(soft, soft + n, n, bits);
        else if (kind == MOVRA_MODEM_FEC_CONV_K9_1_2)
            rc = viterbi_k9(soft, soft + n, n, bits);
        else
            rc = ldpc_decode(soft, n, ldpc_rate(kind), bits);
        // Only a zero result fills block; bits_to_bytes packs the n bits back into n / 8 bytes of
        // frame plus CRC.
        if (rc == 0)
            bits_to_bytes(bits, n, block);
        else if (rc != MOVRA_MODEM_ENOROOM)
            rc = MOVRA_MODEM_ECORRECT;
    }
    std::free(soft);
    std::free(bits);
    return rc;
}

int decode_rs(const fec_layout &lay, uint8_t *symbols, uint8_t *block)
{
    // Example: b = 5 gives mask 0x1F, so a received 0x25 enters the decoder as 0x05.
    uint8_t mask = (uint8_t)((1u << lay.bits_per_symbol) - 1u);
    for (size_t j = 0; j < lay.coded_data / 2; ++j) {
        /* Out-of-range values (a marker heard in place of data) are just wrong symbols. */
        uint8_t codeword[4] = {
            (uint8_t)(symbols[2 * j] & mask),
            (uint8_t)(symbols[2 * j + 1] & mask),
            (uint8_t)(symbols[lay.coded_data + 2 * j] & mask),
            (uint8_t)(symbols[lay.coded_data + 2 * j + 1] & mask),
        };
        // A negative result means the pair could not be corrected. Only the two corrected data
        // symbols are written back; the parity symbols stay as received.
        if (rs42_decode(lay.bits_per_symbol, codeword) < 0)
            return MOVRA_MODEM_ECORRECT;
        symbols[2 * j] = codeword[0];
        symbols[2 * j + 1] = codeword[1];
    }
    // Reads only the first data_symbols, so the RS pad symbol never reaches the block.
    symbols_to_bytes(symbols, lay.data_symbols, lay.bits_per_symbol, block);
    return MOVRA_MODEM_OK;
}

/* Puts the received soft bits into transmit order alongside the de-interleaved symbols. */
int deinterleaved_soft_store(const int8_t *soft_store, size_t total, int8_t **out)
{
    *out = nullptr;
    // With no store, out stays null and decode_code receives null soft input.
    if (!soft_store)
        return MOVRA_MODEM_OK;
    *out = (int8_t *)std::malloc(total * SOFT_BITS_PER_SYMBOL);
    if (!*out)
        return MOVRA_MODEM_ENOROOM;
    int rc = deinterleave_soft_bits(soft_store, total, *out);
    // Any de-interleaving failure is reported as ENOROOM; the caller frees *out in every case.
    return rc == 0 ? rc : MOVRA_MODEM_ENOROOM;
}

// RAW unpacks the data symbols directly and RS_4_2 corrects pairs of hard symbols, so neither uses
// soft bits. The convolutional and LDPC kinds first get the soft store reordered to match the
// de-interleaved symbols.
int decode_layout_body(unsigned kind, const fec_layout &lay, uint8_t *symbols,
                       const int8_t *soft_store, uint8_t *block)
{
    if (kind == MOVRA_MODEM_FEC_RAW) {
        symbols_to_bytes(symbols, lay.data_symbols, lay.bits_per_symbol, block);
        return MOVRA_MODEM_OK;
    }
    if (kind == MOVRA_MODEM_FEC_RS_4_2)
        return decode_rs(lay, symbols, block);
    int8_t *soft = nullptr;
    int rc = deinterleaved_soft_store(soft_store, lay.total, &soft);
    if (rc == 0)
        rc = decode_code(kind, lay, symbols, soft, block);
    std::free(soft);
    return rc;
}

// Checks the arguments and derives the layout from the announced length. It then copies and
// de-interleaves the first lay.total symbols, decodes them by kind into a local block, and
// verifies the CRC. Symbols beyond lay.total in count are ignored.
int fec_decode(unsigned kind, unsigned band, const uint8_t *symbols, const int8_t *soft_store,
               size_t count, size_t frame_len, uint8_t *frame, size_t capacity, size_t *length)
{
    if (!symbols || !frame || !length)
        return MOVRA_MODEM_EARG;
    if (!frame_length_valid(frame_len) || capacity < frame_len)
        return MOVRA_MODEM_ENOROOM;
    fec_layout lay;
    int rc = fec_layout_for(kind, band, frame_len, &lay);
    if (rc != 0)
        return rc;
    // The interleaver refuses more than MAX_PAYLOAD_SYMBOLS, and fewer received symbols than the
    // layout needs cannot be decoded.
    if (lay.total > MAX_PAYLOAD_SYMBOLS || count < lay.total)
        return MOVRA_MODEM_EDATA;
    uint8_t *work = (uint8_t *)std::malloc(lay.total);
    if (!work)
        return MOVRA_MODEM_ENOROOM;
    // symbols is const and de-interleaving works in place, hence the copy.
    std::memcpy(work, symbols, lay.total);
    rc = deinterleave_symbols(work, lay.total) == 0 ? MOVRA_MODEM_OK : MOVRA_MODEM_ENOROOM;
    // Zeroed, and 8 bytes longer than MAX_BLOCK_BYTES, so bytes unpacked from the last symbol's
    // fill bits stay inside it.
    uint8_t block[MAX_BLOCK_BYTES + 8] = {0};
    if (rc == 0)
        rc = decode_layout_body(kind, lay, work, soft_store, block);
    std::free(work);
    if (rc != 0)
        return rc;
    // The CRC is recomputed over the decoded frame and compared with the two bytes after it, high
    // byte first as protect_block wrote them. frame is written only after a match.
    uint16_t crc = crc16_ccitt(block, frame_len);
    if (block[frame_len] != (uint8_t)(crc >> 8) || block[frame_len + 1] != (uint8_t)(crc & 0xFF))
        return MOVRA_MODEM_ECRC;
    std::memcpy(frame, block, frame_len);
    *length = frame_len;
    return MOVRA_MODEM_OK;
}

} // namespace

// Example for a 10-byte frame in a 5-bit band: info_bits 96 and 20 data symbols. RAW totals 20 and
// RS_4_2 20 + 20 = 40. CONV_1_2 adds ceil(102 / 5) = 21 for 41, and LDPC_1_4 adds ceil(288 / 5) =
// 58 for 78. frame_len itself is not range-checked here.
int fec_layout_for(unsigned kind, unsigned band, size_t frame_len, fec_layout *out)
{
    unsigned b = movra_modem_band_bits_per_symbol(band);
    // The band is checked before the kind, so an unusable band yields EARG even with an unknown
    // kind.
    if (b == 0 || !out)
        return MOVRA_MODEM_EARG;
    if (kind >= FEC_KIND_COUNT)
        return MOVRA_MODEM_EUNSUPPORTED;
    fec_layout lay;
    lay.bits_per_symbol = b;
    lay.info_bits = 8 * (frame_len + CRC_BYTES);
    lay.data_symbols = ceil_div(lay.info_bits, b);
    lay.coded_data = lay.data_symbols;
    lay.parity_symbols = 0;
    if (kind == MOVRA_MODEM_FEC_RS_4_2) {
        // An odd D gains one pad symbol, and the parity count equals the padded data count.
        lay.coded_data += lay.data_symbols % 2;
        lay.parity_symbols = lay.coded_data;
    } else if (is_conv(kind) || is_ldpc(kind)) {
        lay.parity_symbols = ceil_div(parity_bits(kind, lay.info_bits), b);
    }
    lay.total = lay.coded_data + lay.parity_symbols;
    *out = lay;
    return MOVRA_MODEM_OK;
}

// Builds the CRC block, converts it to data symbols, and derives the layout. Parity is then
// appended by kind, and one interleave runs over all lay.total symbols. RAW adds nothing, so its
// total equals the data symbols checked against capacity here.
int fec_encode_payload(unsigned kind, unsigned band, const uint8_t *frame, size_t frame_len,
                       uint8_t *symbols, size_t capacity, size_t *count)
{
    unsigned b = movra_modem_band_bits_per_symbol(band);
    if (!frame || !symbols || !count || !frame_length_valid(frame_len) || b == 0)
        return MOVRA_MODEM_EARG;
    uint8_t block[MAX_BLOCK_BYTES];
    protect_block(frame, frame_len, block);
    size_t data_symbols = ceil_div(8 * (frame_len + CRC_BYTES), b);
    // Only the data symbols are checked here; the parity helpers test capacity against lay.total
    // themselves.
    if (capacity < data_symbols)
        return MOVRA_MODEM_ENOROOM;
    bytes_to_symbols(block, frame_len + CRC_BYTES, b, symbols);
    fec_layout lay;
    int rc = fec_layout_for(kind, band, frame_len, &lay);
    if (rc != 0)
        return rc;
    if (kind == MOVRA_MODEM_FEC_RS_4_2)
        rc = append_rs_parity(lay, symbols, capacity);
    else if (kind != MOVRA_MODEM_FEC_RAW)
        rc = append_code_parity(kind, lay, block, symbols, capacity);
    if (rc != 0)
        return rc;
    // count is set only on success.
    rc = interleave_symbols(symbols, lay.total);
    if (rc != 0)
        return rc;
    *count = lay.total;
    return MOVRA_MODEM_OK;
}

int fec_decode_hard(unsigned kind, unsigned band, const uint8_t *symbols, size_t count,
                    size_t frame_len, uint8_t *frame, size_t capacity, size_t *length)
{
    // A null soft store means every kind decodes from hard symbols.
    return fec_decode(kind, band, symbols, nullptr, count, frame_len, frame, capacity, length);
}

int fec_decode_soft(unsigned kind, unsigned band, const uint8_t *symbols,
                    const int8_t *soft_store, size_t count, size_t frame_len, uint8_t *frame,
                    size_t capacity, size_t *length)
{
    return fec_decode(kind, band, symbols, soft_store, count, frame_len, frame, capacity, length);
}

} // namespace movra_modem_internal

using namespace movra_modem_internal;

// mode[1] is taken as the FEC kind and mode[3] as the band. Any invalid combination returns 0, so
// 0 signals failure.
size_t movra_modem_payload_symbols(size_t frame_len, const uint8_t *mode)
{
    /* Guards the arithmetic against absurd lengths; real frames are at most 1056 bytes. */
    if (!mode || (uint64_t)frame_len > UINT32_MAX)
        return 0;
    fec_layout lay;
    if (fec_layout_for(mode[1], mode[3], frame_len, &lay) != 0)
        return 0;
    return lay.total;
}
