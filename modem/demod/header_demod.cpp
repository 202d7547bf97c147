/* Air-header demodulation from audio: the 43 header symbols with the three copies of each
 * field combined by their summed tone powers, and the full header check. */
#include "demod/header_demod.h"

#include "air/air_header.h"
#include "air/mode_word.h"
#include "air/tone_measure.h"
#include "air/tone_plan.h"
#include "dsp/numeric.h"
#include "movra_modem.h"

#include <cmath>
#include <cstring>
#include <initializer_list>

namespace movra_modem_internal {

namespace {

// The header is always measured in band 0, and every tone lookup, window and symbol mapping below
// uses this band.
static const unsigned HEADER_BAND = 0;
static const size_t COMBINED_FIRST = HEADER_MODE_AT; /* symbols 16..42 are repeated fields */
// Tone powers are kept only for symbols from COMBINED_FIRST on, so a row index is the symbol index
// minus COMBINED_FIRST.
static const size_t COMBINED_ROWS = HEADER_SYMBOLS - COMBINED_FIRST;
static const size_t NIBBLE_GROUP = 4;                /* four nibbles per copy */
static const size_t COPIES = 3;

// Only the first `tones` entries of each row are ever read; `tones` is the header band's tone
// count, checked to lie in 3..MAX_TONES before any row is filled.
struct header_powers {
    unsigned tones;
    double rows[COMBINED_ROWS][MAX_TONES];
};

/* Decides the copies at `first`, first + stride, first + 2 stride from their summed powers
 * and writes the decision into all three. */
static void combine_copies(const header_powers &hp, size_t first, size_t stride, uint8_t *symbols)
{
    // Entries past hp.tones stay zero, and argmax only looks at the first hp.tones of them.
    double sum[MAX_TONES] = {};
    for (size_t c = 0; c < COPIES; ++c) {
        // Every copy index must be at least COMBINED_FIRST or the row index wraps; with stride 4
        // the copies of nibble j of a field sit at field+j, field+j+4 and field+j+8.
        const double *row = hp.rows[first + c * stride - COMBINED_FIRST];
        for (unsigned t = 0; t < hp.tones; ++t)
            sum[t] += row[t];
    }
    // Summing powers lets one copy with much energy outweigh two weak copies that read otherwise,
    // which a vote of the three decided symbols would not allow.
    uint8_t decided = (uint8_t)tone_to_data_symbol((unsigned)argmax(sum, hp.tones), HEADER_BAND);
    for (size_t c = 0; c < COPIES; ++c)
        symbols[first + c * stride] = decided;
}

} // namespace

int demod_header(const float *samples, size_t fill, uint32_t rate, size_t start,
                 double symbol_len, double offset_hz, double freq_scale, uint8_t symbols[43],
                 uint16_t *lenient_word)
{
    return demod_header_keeping_copies(samples, fill, rate, start, symbol_len, offset_hz,
                                       freq_scale, symbols, nullptr, lenient_word);
}

int demod_header_keeping_copies(const float *samples, size_t fill, uint32_t rate, size_t start,
                                double symbol_len, double offset_hz, double freq_scale,
                                uint8_t symbols[43], uint8_t own[43], uint16_t *lenient_word)
{
    // The negated comparison also rejects NaN, and the finiteness test keeps an infinite length
    // out of the rounding below.
    if (!samples || !symbols || !std::isfinite(symbol_len) || symbol_len < 0.0)
        return MOVRA_MODEM_EARG;
    header_powers hp;
    hp.tones = movra_modem_band_tone_count(HEADER_BAND);
    // A length such as 0.4 rounds to 0 and is refused here, before any window is built from it.
    if (round_half_up(symbol_len) == 0 || hp.tones < 3 || hp.tones > MAX_TONES)
        return MOVRA_MODEM_EARG;
    // The check is done in doubles so a large start cannot overflow, and the 0.5 allows for the
    // last symbol's rounded end: start 100 and length 10.2 end at 538.6, so a fill of 538 is
    // refused and 539 is accepted.
    if ((double)start + (double)HEADER_SYMBOLS * symbol_len > (double)fill + 0.5)
        return MOVRA_MODEM_ENOROOM;
    // One window serves all 43 symbols, since length, band, scale and rate do not change between
    // them.
    symbol_window_t window = symbol_window(symbol_len, HEADER_BAND, freq_scale, rate);

    double powers[MAX_TONES];
    for (size_t i = 0; i < HEADER_SYMBOLS; ++i) {
        // Each position is rounded from i x symbol_len rather than added up, so a fractional
        // length does not drift: at length 10.4, symbol 5 starts at start + 52.
        size_t pos = start + (size_t)round_half_up((double)i * symbol_len);
        // A failed measurement leaves zero powers, so a kept row adds nothing to its copies' sums.
        if (symbol_tone_powers(samples, fill, pos, window, symbol_len, rate, HEADER_BAND,
                               offset_hz, freq_scale, powers) != 0)
            std::memset(powers, 0, sizeof powers);
        symbols[i] = (uint8_t)tone_to_data_symbol((unsigned)argmax(powers, hp.tones), HEADER_BAND);
        // Earlier symbols keep only their own decision; no power row is stored for them.
        if (i >= COMBINED_FIRST)
            std::memcpy(hp.rows[i - COMBINED_FIRST], powers, sizeof powers);
    }
    // `own` must be taken here, because combining overwrites every copy with the joint decision.
    if (own)
        std::memcpy(own, symbols, HEADER_SYMBOLS);
    // Mode and length copies lie four symbols apart, one per nibble position j; the CRC low copies
    // lie next to each other.
    for (size_t j = 0; j < NIBBLE_GROUP; ++j) {
        combine_copies(hp, HEADER_MODE_AT + j, NIBBLE_GROUP, symbols);
        combine_copies(hp, HEADER_LENGTH_AT + j, NIBBLE_GROUP, symbols);
    }
    combine_copies(hp, HEADER_CRC_LOW_AT, 1, symbols);

    // The lenient word is read from the combined symbols, not from the copies' own decisions.
    if (lenient_word)
        *lenient_word = header_mode_vote_lenient(symbols + HEADER_MODE_AT);
    return MOVRA_MODEM_OK;
}

int header_accept(const uint8_t symbols[43], uint8_t mode[4], size_t *length)
{
    if (!symbols)
        return 0;
    uint16_t word = 0;
    if (!header_mode_vote(symbols + HEADER_MODE_AT, &word))
        return 0;
    uint8_t unpacked[4];
    mode_word_unpack(word, unpacked);
    if (!mode_valid(unpacked))
        return 0;
    size_t frame_len = header_length(symbols);
    if (frame_len == 0 || frame_len > MOVRA_MODEM_MAX_FRAME_BYTES ||
        !header_check_crc(symbols, word, frame_len))
        return 0;
    // The outputs are written only once every check has passed, so a rejected header leaves them
    // untouched.
    if (mode)
        std::memcpy(mode, unpacked, sizeof unpacked);
    if (length)
        *length = frame_len;
    return 1;
}

int header_copies_agree(const uint8_t symbols[43], const uint8_t own[43])
{
    if (!symbols || !own)
        return 0;
    uint16_t combined = 0, voted = 0;
    unsigned combined_low = 0, voted_low = 0;
    // `combined` and `voted` are reused for both fields; each field fails as soon as either vote
    // fails or the two words differ.
    for (size_t field : {HEADER_MODE_AT, HEADER_LENGTH_AT}) {
        if (!vote_nibbles4(symbols + field, &combined) || !vote_nibbles4(own + field, &voted) ||
            voted != combined)
            return 0;
    }
    return vote_nibble1(symbols + HEADER_CRC_LOW_AT, &combined_low) &&
           vote_nibble1(own + HEADER_CRC_LOW_AT, &voted_low) && voted_low == combined_low;
}

int check_header(const float *samples, size_t fill, uint32_t rate, size_t start,
                 double symbol_len, double offset_hz, double freq_scale)
{
    uint8_t symbols[HEADER_SYMBOLS];
    // No lenient word is wanted here, and no copies are kept.
    if (demod_header(samples, fill, rate, start, symbol_len, offset_hz, freq_scale, symbols,
                     nullptr) != MOVRA_MODEM_OK)
        return 0;
    return header_accept(symbols, nullptr, nullptr);
}

} // namespace movra_modem_internal
