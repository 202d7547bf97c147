/* Symbol-stream reader: sync search, header vote and CRC, pilot removal and soft bits,
 * with the mode read from the header, given by the caller, or found by trying them all. */
#include "offline/symbol_stream.h"

#include "air/air_header.h"
#include "air/air_stream.h"
#include "air/mode_word.h"
#include "air/tone_plan.h"
#include "fec/soft_bits.h"

#include <cstring>

namespace movra_modem_internal {

namespace {

// Bounds the per-tone arrays. data_tones_of returns 0 for any band needing more bits than this, so
// those arrays are never overrun.
static const size_t MAX_DATA_TONES = 1u << SOFT_BITS_PER_SYMBOL;

/* Moves pos to the next payload symbol, stepping over the pilot pair after every 16 taken.
 * pos never passes count; false when the stream has no further payload symbol. */
bool next_payload_position(size_t count, size_t taken, size_t *pos)
{
    // The skip happens before taking symbol number PILOT_BLOCK, 2·PILOT_BLOCK and so on, the same
    // order demod_payload_buffer writes them in. With first = f, symbol number PILOT_BLOCK is
    // taken at f + PILOT_BLOCK + PILOTS_PER_BLOCK.
    if (taken > 0 && taken % PILOT_BLOCK == 0) {
        // Callers keep pos ≤ count, so this cannot wrap. A partial pilot pair at the end ends the
        // stream instead of moving pos past count.
        if (count - *pos < PILOTS_PER_BLOCK)
            return false;
        *pos += PILOTS_PER_BLOCK;
    }
    return *pos < count;
}

unsigned data_tones_of(unsigned band)
{
    unsigned b = movra_modem_band_bits_per_symbol(band);
    // 0 data tones, for a band with 0 bits or more than SOFT_BITS_PER_SYMBOL, turns off
    // power-based soft bits.
    return (b >= 1 && b <= SOFT_BITS_PER_SYMBOL) ? 1u << b : 0;
}

/* Per data tone, the mean power it shows on symbols that were decided for another tone. */
void estimate_noise(const symbol_stream_in *in, size_t first, unsigned band, double *noise)
{
    // Walks the same pilot-skipping path as the copy, so pilot rows (zeroed on the buffer path)
    // never enter the means. A tone never seen off-decision gets 0.
    unsigned tones = data_tones_of(band);
    double sum[MAX_DATA_TONES] = {0};
    size_t seen[MAX_DATA_TONES] = {0};
    size_t pos = first;
    for (size_t taken = 0; next_payload_position(in->count, taken, &pos); ++taken, ++pos) {
        unsigned detected = symbol_gray_masked(in->symbols[pos], band);
        // Rows are stride doubles apart; only the first tones columns are read.
        const double *row = in->powers + pos * in->stride;
        for (unsigned t = 0; t < tones; ++t) {
            if (t == detected)
                continue;
            sum[t] += row[t];
            seen[t] += 1;
        }
    }
    for (unsigned t = 0; t < tones; ++t)
        noise[t] = seen[t] ? sum[t] / (double)seen[t] : 0.0;
}

void write_soft_bits(const symbol_stream_in *in, size_t pos, unsigned band, const double *noise,
                     int8_t *dst)
{
    unsigned b = movra_modem_band_bits_per_symbol(band);
    // All SOFT_BITS_PER_SYMBOL slots are cleared, so slots beyond the band's b bits stay 0.
    std::memset(dst, 0, SOFT_BITS_PER_SYMBOL);
    if (noise)
        soft_bits_from_powers_noise(in->powers + pos * in->stride, b, noise, dst);
    else
        soft_bits_from_symbol(in->symbols[pos], b, dst);
}

/* Header checks after the sync: the mode word to use and the frame length. */
int read_header(const uint8_t *header, const uint8_t *given_mode, uint8_t *mode,
                size_t *length)
{
    uint16_t word = 0;
    // A given mode replaces the header vote entirely, but the CRC check below is then made with
    // the given word.
    if (given_mode) {
        if (!mode_valid(given_mode))
            return MOVRA_MODEM_ENOTALLOWED;
        word = mode_word_pack(given_mode);
    } else if (!header_mode_vote(header + HEADER_MODE_AT, &word)) {
        return MOVRA_MODEM_EDATA;
    }
    mode_word_unpack(word, mode);
    // A voted word can still unpack to a combination mode_valid rejects.
    if (!mode_valid(mode))
        return MOVRA_MODEM_ENOTALLOWED;
    *length = header_length(header);
    if (*length > MOVRA_MODEM_MAX_FRAME_BYTES)
        return MOVRA_MODEM_ENOTALLOWED;
    if (!header_check_crc(header, word, *length))
        return MOVRA_MODEM_EDATA;
    return MOVRA_MODEM_OK;
}

} // namespace

int demod_payload_symbols(const symbol_stream_in *in, size_t first, unsigned band,
                          const payload_out *out)
{
    if (!in || !in->symbols || !out || !out->symbols || !out->count)
        return MOVRA_MODEM_EARG;
    unsigned tones = data_tones_of(band);
    // Powers are used only when soft output is wanted, powers exist, the band has data tones and
    // each row covers them. Otherwise soft bits come from the hard symbols.
    bool soft_from_powers = out->soft && in->powers && tones && in->stride >= tones;
    double noise[MAX_DATA_TONES] = {0};
    // Clamping keeps pos ≤ count for next_payload_position.
    if (first > in->count)
        first = in->count;
    if (soft_from_powers)
        estimate_noise(in, first, band, noise);
    size_t pos = first, taken = 0;
    for (; next_payload_position(in->count, taken, &pos); ++taken, ++pos) {
        // On ENOROOM, symbols and soft bits up to capacity are already written, but *out->count is
        // not.
        if (taken >= out->capacity)
            return MOVRA_MODEM_ENOROOM;
        out->symbols[taken] = in->symbols[pos];
        if (out->soft)
            write_soft_bits(in, pos, band, soft_from_powers ? noise : nullptr,
                            out->soft + taken * SOFT_BITS_PER_SYMBOL);
    }
    *out->count = taken;
    return MOVRA_MODEM_OK;
}

int decode_symbol_stream(const symbol_stream_in *in, const uint8_t *given_mode,
                         const payload_out *out, uint8_t *mode_out, size_t *length_out)
{
    if (!in || !in->symbols || !out || !out->symbols || !out->count)
        return MOVRA_MODEM_EARG;
    long sync = find_sync(in->symbols, in->count);
    // find_sync is negative when there is no sync; a full header must also follow the sync index.
    if (sync < 0 || in->count - (size_t)sync < HEADER_SYMBOLS)
        return MOVRA_MODEM_EDATA;
    const uint8_t *header = in->symbols + sync;
    uint8_t mode[4] = {0};
    size_t length = 0;
    int rc = read_header(header, given_mode, mode, &length);
    if (rc != 0)
        return rc;
    size_t first = (size_t)sync + HEADER_SYMBOLS;
    // At least one symbol must follow the header.
    if (first >= in->count)
        return MOVRA_MODEM_EDATA;
    unsigned band = mode[MODE_BAND_AT];
    // The power stride must equal the band's full tone count. The blind search instead drops
    // powers that do not match.
    if (in->powers && in->stride != movra_modem_band_tone_count(band))
        return MOVRA_MODEM_EARG;
    // Mode and length are written before the copy, so they are set even when it returns ENOROOM.
    if (mode_out)
        std::memcpy(mode_out, mode, sizeof(mode));
    if (length_out)
        *length_out = length;
    return demod_payload_symbols(in, first, band, out);
}

int decode_symbol_stream_blind(const symbol_stream_in *in, movra_modem_accept_cb accept,
                               void *user, const payload_out *out, uint8_t *mode_out)
{
    if (!in || !in->symbols || !out || !out->symbols || !out->count)
        return MOVRA_MODEM_EARG;
    // Order of trial is fec, then speed, then band. The first valid mode that passes the header
    // checks, yields a non-empty payload and is accepted wins.
    for (unsigned fec = 0; fec <= MODE_MAX_FEC; ++fec)
        for (unsigned speed = MODE_MIN_SPEED; speed <= MODE_MAX_SPEED; ++speed)
            for (unsigned band = 0; band <= MODE_MAX_BAND; ++band) {
                const uint8_t mode[4] = {(uint8_t)MODE_VERSION, (uint8_t)fec, (uint8_t)speed,
                                         (uint8_t)band};
                if (!mode_valid(mode))
                    continue;
                // A copy, so powers can be dropped for one band without changing the caller's
                // input.
                symbol_stream_in attempt = *in;
                if (attempt.stride != movra_modem_band_tone_count(band)) {
                    attempt.powers = nullptr;
                    attempt.stride = 0;
                }
                uint8_t found[4];
                // Every attempt writes into the same out buffers. After an EDATA return they may
                // hold a rejected attempt's payload.
                if (decode_symbol_stream(&attempt, mode, out, found, nullptr) != 0 ||
                    *out->count == 0)
                    continue;
                // accept can turn down a decode that passed the header checks; a null accept takes
                // the first one.
                if (accept && !accept(out->symbols, *out->count, found, user))
                    continue;
                if (mode_out)
                    std::memcpy(mode_out, found, sizeof(found));
                return MOVRA_MODEM_OK;
            }
    return MOVRA_MODEM_EDATA;
}

int decode_symbols(const uint8_t *symbols, size_t count, const uint8_t *given_mode,
                   uint8_t *payload, size_t capacity, size_t *payload_count, uint8_t *mode_out,
                   size_t *length_out)
{
    // Hard-only input: no powers and stride 0.
    const symbol_stream_in in = {symbols, nullptr, 0, count};
    const payload_out out = {payload, capacity, payload_count, nullptr};
    return decode_symbol_stream(&in, given_mode, &out, mode_out, length_out);
}

int decode_symbols_soft(const uint8_t *symbols, const double *powers, size_t stride,
                        size_t count, const uint8_t *given_mode, uint8_t *payload,
                        size_t capacity, size_t *payload_count, uint8_t *mode_out,
                        size_t *length_out)
{
    // The soft variant requires powers and a non-zero stride; decode_symbol_stream then checks the
    // stride against the band.
    if (!powers || stride == 0)
        return MOVRA_MODEM_EARG;
    const symbol_stream_in in = {symbols, powers, stride, count};
    const payload_out out = {payload, capacity, payload_count, nullptr};
    return decode_symbol_stream(&in, given_mode, &out, mode_out, length_out);
}

} // namespace movra_modem_internal

using namespace movra_modem_internal;

int movra_modem_decode_symbols_soft_ex(const uint8_t *symbols, const double *powers,
                                       size_t stride, size_t count, const uint8_t *mode,
                                       uint8_t *payload, size_t capacity, size_t *payload_count,
                                       int8_t *soft_out, uint8_t *mode_out, size_t *length_out)
{
    // Powers may be null here; soft_out is then filled from the hard symbols.
    const symbol_stream_in in = {symbols, powers, stride, count};
    const payload_out out = {payload, capacity, payload_count, soft_out};
    return decode_symbol_stream(&in, mode, &out, mode_out, length_out);
}

int movra_modem_decode_symbols_blind(const uint8_t *symbols, size_t count,
                                     movra_modem_accept_cb accept, void *user, uint8_t *payload,
                                     size_t capacity, size_t *payload_count, uint8_t *mode_out)
{
    const symbol_stream_in in = {symbols, nullptr, 0, count};
    const payload_out out = {payload, capacity, payload_count, nullptr};
    return decode_symbol_stream_blind(&in, accept, user, &out, mode_out);
}

int movra_modem_decode_symbols_blind_soft(const uint8_t *symbols, const double *powers,
                                          size_t stride, size_t count,
                                          movra_modem_accept_cb accept, void *user,
                                          uint8_t *payload, size_t capacity,
                                          size_t *payload_count, uint8_t *mode_out)
{
    // The same rule as decode_symbols_soft, before the search starts.
    if (!powers || stride == 0)
        return MOVRA_MODEM_EARG;
    const symbol_stream_in in = {symbols, powers, stride, count};
    const payload_out out = {payload, capacity, payload_count, nullptr};
    return decode_symbol_stream_blind(&in, accept, user, &out, mode_out);
}
