/* Signal-to-noise of pilot pairs: one pair, and the worst of the first pairs of a payload
 * under a start and symbol-length hypothesis. */
#include "demod/pilot_snr.h"

#include "air/tone_measure.h"
#include "air/tone_plan.h"
#include "dsp/numeric.h"

#include <cmath>

namespace movra_modem_internal {

namespace {

// Every result is clamped to this range, so a real measurement can never reach PILOT_SNR_NONE.
static const double SNR_MIN_DB = -30.0;
static const double SNR_MAX_DB = 60.0;
// Used when the signal tone has power and the other tones have none.
static const double SNR_NO_NOISE_DB = 30.0;
// At least three tones leave two or more others to average as noise, and keep the division by
// tones - 1 away from zero.
static const unsigned MIN_TONES = 3;
static const unsigned PAIRS_TRIED = 4;
static const unsigned PAIRS_NEEDED = 2;
static const unsigned DATA_PER_BLOCK = 16;
// Pilot pairs therefore sit at symbols 16 and 17 of each 18-symbol block.
static const unsigned SYMBOLS_PER_BLOCK = 18; /* 16 data symbols and the pilot pair */

/* Ratio of one tone against the mean of the others, in dB, limited to -30..60. */
static double tone_vs_rest_db(const double *powers, unsigned tones, unsigned signal_tone)
{
    double noise = 0.0;
    for (unsigned t = 0; t < tones; ++t) {
        if (t != signal_tone)
            noise += powers[t];
    }
    // Example: a signal of 100 against four other tones summing to 20 gives a noise mean of 5 and
    // 10 log10(20), about 13.0 dB.
    noise /= (double)(tones - 1);
    double signal = powers[signal_tone];
    double db;
    // The negated test also sends a NaN signal to the minimum.
    if (!(signal > 0.0))
        db = SNR_MIN_DB;
    else if (!(noise > 0.0))
        db = SNR_NO_NOISE_DB;
    else
        db = 10.0 * std::log10(signal / noise);
    if (db < SNR_MIN_DB)
        db = SNR_MIN_DB;
    if (db > SNR_MAX_DB)
        db = SNR_MAX_DB;
    return db;
}

} // namespace

double estimate_snr(const float *samples, size_t fill, uint32_t rate, unsigned band,
                    double offset_hz, double freq_scale, size_t position, size_t length)
{
    return estimate_snr_above(samples, fill, rate, band, offset_hz, freq_scale, position, length,
                              -HUGE_VAL);
}

double estimate_snr_above(const float *samples, size_t fill, uint32_t rate, unsigned band,
                          double offset_hz, double freq_scale, size_t position, size_t length,
                          double floor_db)
{
    unsigned tones = movra_modem_band_tone_count(band);
    // The halved remainder requires room for both windows without computing position + 2 x length,
    // which could overflow.
    if (!samples || tones < MIN_TONES || tones > MAX_TONES || length == 0 || position > fill ||
        (fill - position) / 2 < length)
        return PILOT_SNR_NONE;
    double powers[MAX_TONES];
    band_tone_powers(samples + position, length, rate, band, offset_hz, freq_scale, powers);
    double first = tone_vs_rest_db(powers, tones, marker_tone_high(band));
    // The second window is then not measured at all.
    if (first <= floor_db)
        return first; /* the smaller of the two cannot be above the floor */
    band_tone_powers(samples + position + length, length, rate, band, offset_hz, freq_scale,
                     powers);
    double second = tone_vs_rest_db(powers, tones, marker_tone_low(band));
    return first < second ? first : second;
}

int64_t pilot_pair_position(double start, double symbol_len, unsigned pair)
{
    double first_pilot = (double)(DATA_PER_BLOCK + SYMBOLS_PER_BLOCK * pair);
    // Adding 0.5 and truncating rounds a non-negative position half up: start 100 with length 10
    // puts pair 1 at 100 + 34 x 10 = 440.
    return trunc_to_i64(start + first_pilot * symbol_len + 0.5);
}

double estimate_snr_window(const float *samples, size_t fill, uint32_t rate, unsigned band,
                           double offset_hz, double freq_scale, double start, double symbol_len,
                           double correction)
{
    return estimate_snr_window_above(samples, fill, rate, band, offset_hz, freq_scale, start,
                                     symbol_len, correction, -HUGE_VAL);
}

double estimate_snr_window_above(const float *samples, size_t fill, uint32_t rate, unsigned band,
                                 double offset_hz, double freq_scale, double start,
                                 double symbol_len, double correction, double floor_db)
{
    // One rounded length serves both windows of every pair, so windows do not follow the
    // fractional length.
    int64_t m_len = round_half_up(symbol_len);
    if (m_len <= 0)
        return PILOT_SNR_NONE;
    size_t m = (size_t)m_len;
    double worst = SNR_MAX_DB;
    unsigned pairs = 0;
    for (unsigned i = 0; i < PAIRS_TRIED; ++i) {
        int64_t pos = pilot_pair_position(start + correction, symbol_len, i);
        // Later pairs lie further along, so the first pair that does not fit ends the loop.
        if (pos < 0 || (uint64_t)pos > fill || (fill - (size_t)pos) / 2 < m)
            break;
        double snr = estimate_snr_above(samples, fill, rate, band, offset_hz, freq_scale,
                                        (size_t)pos, m, floor_db);
        if (snr <= PILOT_SNR_NONE)
            break;
        if (snr < worst)
            worst = snr;
        ++pairs;
        /* The result is the worst pair or PILOT_SNR_NONE: either way at most the floor. */
        if (worst <= floor_db && PILOT_SNR_NONE <= floor_db)
            return worst;
    }
    // Fewer than two measured pairs give PILOT_SNR_NONE even when one pair was measured; one pair
    // of 25 dB alone returns PILOT_SNR_NONE.
    return pairs >= PAIRS_NEEDED ? worst : PILOT_SNR_NONE;
}

} // namespace movra_modem_internal
