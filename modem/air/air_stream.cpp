/* Builder of the air symbol stream: header, payload blocks and their pilot pairs. */
#include "air/air_stream.h"

#include "air/air_header.h"
#include "air/mode_word.h"
#include "air/tone_plan.h"
#include "movra_modem.h"

namespace movra_modem_internal {

size_t payload_symbols_with_pilots(size_t n, const uint8_t *)
{
    // The mode is ignored, and only complete 16-symbol blocks get pilots, so 40 symbols give 40 +
    // 2 × 2 = 44.
    return n + PILOTS_PER_BLOCK * (n / PILOT_BLOCK);
}

int build_air_symbols(const uint8_t *payload, size_t n, size_t frame_len, const uint8_t mode[4],
                      uint8_t *out, size_t capacity, size_t *count)
{
    if (!payload || !mode || !out || !count || n == 0 || frame_len == 0 ||
        frame_len > MOVRA_MODEM_MAX_FRAME_BYTES)
        return MOVRA_MODEM_EARG;
    if (!mode_valid(mode))
        return MOVRA_MODEM_ENOTALLOWED;
    int rc = write_air_header(mode_word_pack(mode), frame_len, out, capacity);
    if (rc != 0)
        return rc;
    unsigned band = mode[MODE_BAND_AT];
    // frame_len goes into the header, while n counts payload symbols. After each 16th payload
    // symbol come the band's high and then low marker tones, and a partial last block gets none.
    // On -7, count is left unset and the symbols already written stay in out.
    size_t at = HEADER_SYMBOLS;
    for (size_t i = 0; i < n; ++i) {
        if (at >= capacity)
            return MOVRA_MODEM_ENOROOM;
        out[at++] = payload[i];
        if ((i + 1) % PILOT_BLOCK == 0) {
            if (capacity - at < PILOTS_PER_BLOCK)
                return MOVRA_MODEM_ENOROOM;
            out[at++] = (uint8_t)marker_tone_high(band);
            out[at++] = (uint8_t)marker_tone_low(band);
        }
    }
    *count = at;
    return MOVRA_MODEM_OK;
}

} // namespace movra_modem_internal
