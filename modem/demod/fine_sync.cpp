/* Fine timing of a payload: finds the symbol length and start that make its first pilot
 * pairs stand out best, and takes them only when they clearly differ from nominal and a
 * pilot pair confirms them. */
#include "demod/fine_sync.h"

#include "air/tone_measure.h"
#include "air/tone_plan.h"
#include "demod/pilot_snr.h"
#include "dsp/numeric.h"

#include <cmath>

namespace movra_modem_internal {

namespace {

static const double LENGTH_RANGE = 0.04;       /* +-4 % of nominal */
static const double MIN_CORRECTION_SNR_DB = 6.0;
static const double LENGTH_DEAD_ZONE = 0.0025; /* fraction of nominal */
static const double START_DEAD_ZONE = 0.5;     /* symbols */
static const double LOOP_TOLERANCE = 1e-9;
static const unsigned PAIRS_VERIFIED = 4;

typedef fine_timing_guess_t timing_guess;

struct search_context {
    const float *samples;
    size_t fill;
    uint32_t rate;
    unsigned band;
    double offset_hz;
    double freq_scale;
    double start;
};

/* Exact above `bar` only: a candidate that cannot beat the bar is dropped early. */
static double snr_at(const search_context &cx, double length, double correction, double bar)
{
    return estimate_snr_window_above(cx.samples, cx.fill, cx.rate, cx.band, cx.offset_hz,
                                     cx.freq_scale, cx.start, length, correction, bar);
}

/* Work of measuring one candidate, in tone-samples: its first pilot pair, every tone of both
 * windows; most candidates stop there, below the bar. */
static int64_t candidate_work(size_t nominal_len, unsigned tones)
{
    return (int64_t)(2 * nominal_len * tones);
}

/* Grid search: lengths centre_len +- len_span in len_step, corrections centre_c +- c_span
 * in c_step (both inclusive). Keeps the best two when `second` is given, else the best.
 * Resumes at the indices in `progress` and stops while work is left at none; returns 1 once
 * the grid is done (indices back at zero). */
static int search_grid(const search_context &cx, double centre_len, double len_span,
                       double len_step, double centre_c, double c_span, double c_step,
                       timing_guess *best, timing_guess *second, int64_t cost, int64_t *work,
                       fine_sync_progress_t *progress)
{
    for (int i = progress->length_index;; ++i) {
        double length = centre_len - len_span + (double)i * len_step;
        if (length > centre_len + len_span + LOOP_TOLERANCE)
            break;
        for (int j = progress->correction_index;; ++j) {
            double correction = centre_c - c_span + (double)j * c_step;
            if (correction > centre_c + c_span + LOOP_TOLERANCE)
                break;
            if (*work <= 0) {
                progress->length_index = i;
                progress->correction_index = j;
                return 0;
            }
            *work -= cost;
            // A candidate at or below the bar changes neither of the kept ones.
            double bar = second ? second->snr : best->snr;
            double snr = snr_at(cx, length, correction, bar);
            if (second) {
                if (snr <= PILOT_SNR_NONE + 1.0)
                    continue;
                if (snr > best->snr) {
                    *second = *best;
                    *best = {snr, length, correction};
                } else if (snr > second->snr) {
                    *second = {snr, length, correction};
                }
            } else if (snr > best->snr) {
                *best = {snr, length, correction};
            }
        }
        progress->correction_index = 0;
    }
    progress->length_index = 0;
    progress->correction_index = 0;
    return 1;
}

static int strongest_is(const search_context &cx, size_t pos, size_t len, unsigned tone)
{
    double powers[MAX_TONES];
    unsigned tones = band_tone_powers(cx.samples + pos, len, cx.rate, cx.band, cx.offset_hz,
                                      cx.freq_scale, powers);
    return argmax(powers, tones) == tone;
}

/* A correction is believed once one pilot pair under it shows high then low marker. */
static int pilots_confirm(const search_context &cx, double length, double correction)
{
    int64_t m_len = round_half_up(length);
    if (m_len <= 0)
        return 0;
    size_t m = (size_t)m_len;
    for (unsigned j = 0; j < PAIRS_VERIFIED; ++j) {
        int64_t pos = pilot_pair_position(cx.start + correction, length, j);
        if (pos < 0 || (uint64_t)pos > cx.fill || (cx.fill - (size_t)pos) / 2 < m)
            return 0;
        if (strongest_is(cx, (size_t)pos, m, marker_tone_high(cx.band)) &&
            strongest_is(cx, (size_t)pos + m, m, marker_tone_low(cx.band)))
            return 1;
    }
    return 0;
}

} // namespace

void fine_sync(const float *samples, size_t fill, uint32_t rate, double offset_hz,
               double freq_scale, unsigned band, size_t nominal_len, double payload_start,
               double range, double *symbol_len_out, double *start_out)
{
    fine_sync_progress_t progress;
    int64_t work = INT64_MAX;
    fine_sync_resume(samples, fill, rate, offset_hz, freq_scale, band, nominal_len, payload_start,
                     range, &work, &progress, symbol_len_out, start_out);
}

int fine_sync_resume(const float *samples, size_t fill, uint32_t rate, double offset_hz,
                     double freq_scale, unsigned band, size_t nominal_len, double payload_start,
                     double range, int64_t *work, fine_sync_progress_t *progress,
                     double *symbol_len_out, double *start_out)
{
    double nominal = (double)nominal_len;
    double length = nominal, start = payload_start;
    double h = LENGTH_RANGE * nominal;
    unsigned tones = movra_modem_band_tone_count(band);
    if (samples && h > 0.0 && tones >= 3 && tones <= MAX_TONES) {
        search_context cx = {samples, fill, rate, band, offset_hz, freq_scale, payload_start};
        double coarse_step = (double)(nominal_len / 2 > 0 ? nominal_len / 2 : 1);
        double fine_step = (double)(nominal_len / 4 > 0 ? nominal_len / 4 : 1);
        double r = std::floor(range / coarse_step) * coarse_step;
        if (!(r >= coarse_step))
            r = coarse_step;
        int64_t cost = candidate_work(nominal_len, tones);

        fine_sync_progress_t *p = progress;
        if (!p->started) {
            const timing_guess none = {-1e9, nominal, 0.0};
            p->first = p->second = p->best = none;
            p->started = 1;
        }
        if (p->stage == 0) {
            if (!search_grid(cx, nominal, h, h / 4.0, 0.0, r, coarse_step, &p->first, &p->second,
                             cost, work, p))
                return 0;
            p->stage = 1;
        }
        if (p->stage == 1) {
            if (p->first.snr > PILOT_SNR_NONE &&
                !search_grid(cx, p->first.length, h / 4.0, h / 20.0, p->first.correction,
                             coarse_step, fine_step, &p->best, nullptr, cost, work, p))
                return 0;
            p->stage = 2;
        }
        if (p->stage == 2) {
            if (p->second.snr > PILOT_SNR_NONE &&
                !search_grid(cx, p->second.length, h / 4.0, h / 20.0, p->second.correction,
                             coarse_step, fine_step, &p->best, nullptr, cost, work, p))
                return 0;
            p->stage = 3;
        }
        const timing_guess best = p->best;
        int differs = std::fabs(best.length - nominal) > LENGTH_DEAD_ZONE * nominal ||
                      std::fabs(best.correction) > START_DEAD_ZONE * nominal;
        // A start before the buffer cannot be a payload start.
        if (best.snr >= MIN_CORRECTION_SNR_DB && differs &&
            payload_start + best.correction >= 0.0 &&
            pilots_confirm(cx, best.length, best.correction)) {
            length = best.length;
            start = payload_start + best.correction;
        }
        *work -= cost;
    }
    if (symbol_len_out)
        *symbol_len_out = length;
    if (start_out)
        *start_out = start;
    return 1;
}

} // namespace movra_modem_internal
