/* Offline receive entries: find and demodulate a frame in a whole buffer of samples, or
 * demodulate one whose start, mode and offset are already known. No state is involved. */
#include "air/air_header.h"
#include "air/mode_word.h"
#include "air/tone_plan.h"
#include "demod/header_demod.h"
#include "movra_modem.h"
#include "offline/acquisition.h"
#include "offline/payload_demod.h"

#include <cstring>

namespace movra_modem_internal {

namespace {

// Demodulates a frame from a complete sample buffer without receiver state.
// movra_modem_decode_buffer locates the frame with acquire_buffer, then demodulates and accepts
// the header to learn the mode. It demodulates the payload with the same start, offset and clock
// scale. movra_modem_decode_buffer_at skips both the search and the header check and uses the
// caller's start, mode and offset at clock scale 1.0. Both place the header symbols at the front
// of symbols and let demod_payload_buffer fill the rest.
static uint64_t header_symbol_samples(uint32_t rate)
{
    return samples_for_ms(rate, movra_modem_speed_symbol_ms(HEADER_SPEED));
}

} // namespace

} // namespace movra_modem_internal

using namespace movra_modem_internal;

int movra_modem_decode_buffer(const float *samples, size_t count, uint32_t rate,
                              uint8_t *symbols, size_t capacity, size_t *symbol_count,
                              uint8_t *mode_out, double *powers, unsigned *tone_count,
                              double *freq_offset_out, size_t *start_out)
{
    // A header length of 0 is reported as a bad argument.
    uint64_t header_len = header_symbol_samples(rate);
    if (!samples || !symbols || !symbol_count || !mode_out || header_len == 0)
        return MOVRA_MODEM_EARG;
    // The header symbols must fit because they are copied in before the payload.
    if (capacity < HEADER_SYMBOLS)
        return MOVRA_MODEM_ENOROOM;
    size_t start = 0;
    double offset = 0.0, clock_scale = 1.0;
    if (acquire_buffer(samples, count, rate, (size_t)header_len, &start, &offset,
                       &clock_scale) != MOVRA_MODEM_OK)
        return MOVRA_MODEM_EDATA;
    // The symbol length is stretched by the measured clock scale, and its inverse is passed as the
    // rate correction, matching how acquisition measured.
    double symbol_len = (double)header_len * clock_scale;
    uint8_t header[HEADER_SYMBOLS];
    int rc = demod_header(samples, count, rate, start, symbol_len, offset, 1.0 / clock_scale,
                          header, nullptr);
    // Only lack of room passes through; any other header failure becomes EDATA.
    if (rc == MOVRA_MODEM_ENOROOM)
        return rc;
    uint8_t mode[4];
    // header_accept supplies the four mode bytes that drive the payload demodulation.
    if (rc != MOVRA_MODEM_OK || !header_accept(header, mode, nullptr))
        return MOVRA_MODEM_EDATA;
    std::memcpy(symbols, header, HEADER_SYMBOLS);
    rc = demod_payload_buffer(samples, count, rate, start, symbol_len, mode, offset,
                              1.0 / clock_scale, symbols, capacity, symbol_count, powers,
                              tone_count, nullptr);
    if (rc != MOVRA_MODEM_OK)
        return rc;
    // mode_out, the offset and the start are written only on full success.
    std::memcpy(mode_out, mode, sizeof mode);
    if (freq_offset_out)
        *freq_offset_out = offset;
    if (start_out)
        *start_out = start;
    return MOVRA_MODEM_OK;
}

int movra_modem_decode_buffer_at(const float *samples, size_t count, uint32_t rate, size_t start,
                                 const uint8_t *mode, double freq_offset_hz, uint8_t *symbols,
                                 size_t capacity, size_t *symbol_count, double *powers,
                                 unsigned *tone_count)
{
    uint64_t header_len = header_symbol_samples(rate);
    if (!samples || !mode || !symbols || !symbol_count || header_len == 0)
        return MOVRA_MODEM_EARG;
    // The caller's mode is checked up front because no header decides it here.
    if (!mode_valid(mode))
        return MOVRA_MODEM_ENOTALLOWED;
    if (capacity < HEADER_SYMBOLS)
        return MOVRA_MODEM_ENOROOM;
    uint8_t header[HEADER_SYMBOLS];
    // The header is demodulated at the nominal length with no clock correction. It is copied out
    // without header_accept, so only the caller's mode drives the payload.
    int rc = demod_header(samples, count, rate, start, (double)header_len, freq_offset_hz, 1.0,
                          header, nullptr);
    if (rc != MOVRA_MODEM_OK)
        return rc;
    std::memcpy(symbols, header, HEADER_SYMBOLS);
    return demod_payload_buffer(samples, count, rate, start, (double)header_len, mode,
                                freq_offset_hz, 1.0, symbols, capacity, symbol_count, powers,
                                tone_count, nullptr);
}
