/* Search for the header's 16-symbol sync pattern: correlation, quality, the direct search
 * over offsets and positions, and the refinement of start, offset and clock scale. */
#include "demod/sync_search.h"

#include "air/tone_measure.h"
#include "air/tone_plan.h"
#include "demod/sync_refine.h"
#include "dsp/numeric.h"

#include <cmath>

namespace movra_modem_internal {

namespace {

// Every correlation and quality here measures the header's tones, which are band 0 of the tone
// plan.
static const unsigned HEADER_BAND = 0;
// Quality reported when the other tones measure no energy, where the dB ratio would otherwise
// divide by zero.
static const double QUALITY_ONLY_SYNC = 100.0;

/* True when `count` symbols of `len` samples from `start` lie within `fill`. */
static int symbols_fit(size_t fill, size_t start, size_t len, size_t count)
{
    // A start past the fill leaves no samples, and rejecting it first keeps fill - start from
    // wrapping below zero.
    if (start > fill)
        return 0;
    size_t remaining = fill - start;
    // Dividing the remainder by len instead of multiplying count by len cannot overflow. For
    // example, fill 1000, start 200 and len 50 leave 16 windows, so 16 symbols fit. A zero length
    // passes here, so callers reject it themselves.
    return len == 0 || count <= remaining / len;
}

} // namespace

double sync_correlation(const float *samples, size_t fill, uint32_t rate, size_t start,
                        size_t symbol_len, double offset_hz, double freq_scale)
{
    if (!samples || symbol_len == 0 || !symbols_fit(fill, start, symbol_len, SYNC_SYMBOLS))
        return -1.0;
    const float *symbols[SYNC_SYMBOLS];
    double frequencies[SYNC_SYMBOLS], powers[SYNC_SYMBOLS];
    for (unsigned i = 0; i < SYNC_SYMBOLS; ++i) {
        // Symbol i starts i whole lengths after start, and the fit check above keeps the last one
        // inside fill.
        symbols[i] = samples + start + (size_t)i * symbol_len;
        // The pattern's tone for symbol i, its frequency stretched by freq_scale for the clock,
        // then shifted by the offset.
        frequencies[i] =
            movra_modem_tone_frequency(sync_tone(i), HEADER_BAND) * freq_scale + offset_hz;
    }
    goertzel_powers(symbols, frequencies, SYNC_SYMBOLS, symbol_len, rate, powers);
    double sum = 0.0;
    for (unsigned i = 0; i < SYNC_SYMBOLS; ++i)
        sum += powers[i];
    return sum;
}

double sync_quality(const float *samples, size_t fill, uint32_t rate, size_t start,
                    size_t symbol_len, double offset_hz, double freq_scale)
{
    // The tone count must fit the powers array, and a quality needs at least one tone besides the
    // sync tone.
    unsigned tones = movra_modem_band_tone_count(HEADER_BAND);
    if (!samples || symbol_len == 0 || tones < 2 || tones > MAX_TONES ||
        !symbols_fit(fill, start, symbol_len, SYNC_SYMBOLS))
        return -1.0;
    double powers[MAX_TONES];
    double sync_sum = 0.0, rest_sum = 0.0;
    size_t rest_count = 0;
    for (unsigned i = 0; i < SYNC_SYMBOLS; ++i) {
        const float *sym = samples + start + (size_t)i * symbol_len;
        // Powers of every header tone in this symbol, at the same offset and scale.
        band_tone_powers(sym, symbol_len, rate, HEADER_BAND, offset_hz, freq_scale, powers);
        unsigned expected = sync_tone(i);
        for (unsigned t = 0; t < tones; ++t) {
            if (t == expected) {
                sync_sum += powers[t];
            } else {
                rest_sum += powers[t];
                ++rest_count;
            }
        }
    }
    // Written as !(x > 0) so that a NaN sum also counts as no energy.
    if (!(rest_sum > 0.0))
        return sync_sum > 0.0 ? QUALITY_ONLY_SYNC : -1.0;
    // Mean power per sync tone (one per symbol) against mean power per other tone. For example, a
    // sync mean of 2.0 against a rest mean of 0.2 gives ratio 10, which is 10 dB.
    double ratio = (sync_sum / SYNC_SYMBOLS) / (rest_sum / (double)rest_count);
    if (!(ratio > 0.0))
        return -1.0;
    return 10.0 * std::log10(ratio);
}

void coarse_sync_search(const float *samples, size_t fill, uint32_t rate, size_t symbol_len,
                        size_t first_pos, double *best_score, size_t *best_pos,
                        double *best_offset)
{
    if (!samples || symbol_len == 0 || !best_score || !best_pos || !best_offset)
        return;
    // Offsets are the outer loop and positions the inner one. Only a strictly greater score
    // replaces the best, so on a tie the first pair tried wins.
    for (int off = -SYNC_COARSE_OFFSET_HZ; off <= SYNC_COARSE_OFFSET_HZ;
         off += SYNC_COARSE_OFFSET_STEP_HZ) {
        // Positions advance by whole symbols only, and the refinement settles the finer timing.
        for (size_t pos = first_pos; symbols_fit(fill, pos, symbol_len, SYNC_SYMBOLS);
             pos += symbol_len) {
            double c = sync_correlation(samples, fill, rate, pos, symbol_len, (double)off, 1.0);
            if (c > *best_score) {
                *best_score = c;
                *best_pos = pos;
                *best_offset = (double)off;
            }
        }
    }
}

void refine_sync(const float *samples, size_t fill, uint32_t rate, size_t nominal_len,
                 size_t *position, double *offset_hz, double *score, double *clock_scale)
{
    sync_refine_progress_t progress;
    // With unlimited work the resumable sweep finishes in this one call, and the fresh progress
    // starts at its first phase.
    int64_t work = INT64_MAX;
    refine_sync_resume(samples, fill, rate, nominal_len, &work, &progress, position, offset_hz,
                       score, clock_scale);
}

int sync_symbols_fit(size_t fill, size_t start, size_t symbol_len)
{
    return symbols_fit(fill, start, symbol_len, SYNC_SYMBOLS);
}

double step_to_sync_pattern(const float *samples, size_t fill, uint32_t rate, size_t symbol_len,
                            double offset_hz, double freq_scale, size_t *position)
{
    if (!position)
        return -1.0;
    double best = sync_correlation(samples, fill, rate, *position, symbol_len, offset_hz,
                                   freq_scale);
    // The sync pattern repeats every two symbols, so a move by one period keeps each symbol on its
    // own tone.
    size_t period = 2 * symbol_len;
    // A position that does not fit returns -1 at once, and a zero period would never move.
    if (best < 0.0 || period == 0)
        return best;
    size_t start = *position;
    for (int later = 1; later >= 0; --later) {
        for (;;) {
            // Stops before an earlier step would go below sample 0.
            if (!later && *position < period)
                break;
            size_t next = later ? *position + period : *position - period;
            double c = sync_correlation(samples, fill, rate, next, symbol_len, offset_hz,
                                        freq_scale);
            // Only strict growth moves on, and a next position beyond fill correlates to -1 and
            // stops the walk.
            if (!(c > best))
                break;
            best = c;
            *position = next;
        }
        if (*position != start)
            break; /* moved later: the earlier side was already worse */
    }
    return best;
}

} // namespace movra_modem_internal
