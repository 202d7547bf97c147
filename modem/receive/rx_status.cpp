/* The status step that ends every receive call: measures the carrier ratio of the last
 * symbol's worth of samples, runs the squelch, raises the no-header time-out and reports. */
#include "receive/rx_status.h"

#include "air/tone_measure.h"
#include "dsp/carrier.h"
#include "receive/events.h"
#include "receive/level_average.h"
#include "receive/rx_stream.h"
#include "receive/squelch.h"

#include <cmath>

namespace movra_modem_internal {

namespace {

static const double LEVEL_TIME_CONSTANT_S = 0.2;
static const double NO_HEADER_TIMEOUT_MS = 7000.0;
static const double NO_HEADER_AFTER_PREAMBLE_MS = 12000.0;

static double rms_of_tail(const movra_modem_t *st, uint64_t span)
{
    const float *tail = st->ring + (st->ring_fill - span);
    double sum = 0.0;
    for (uint64_t i = 0; i < span; ++i)
        sum += (double)tail[i] * (double)tail[i];
    return std::sqrt(sum / (double)span);
}

static void report(movra_modem_t *st, double level, int open, double rms, double margin)
{
    if (st->status_cb)
        st->status_cb(st->status_user, level, open, rms, margin);
}

/* Per-opening bookkeeping of the event flags. */
static void track_opening(movra_modem_t *st, int open, double t)
{
    if (open) {
        st->squelch_open_s += t;
        st->squelch_was_open = 1;
        return;
    }
    st->squelch_open_s = 0.0;
    st->no_header_event_sent = 0;
    st->preamble_seen = 0;
    if (st->squelch_was_open) {
        st->preamble_event_sent = 0;
        st->squelch_was_open = 0;
    }
}

static void no_header_timeout(movra_modem_t *st)
{
    if (st->locked || st->no_header_event_sent)
        return;
    double limit = st->preamble_seen ? NO_HEADER_AFTER_PREAMBLE_MS : NO_HEADER_TIMEOUT_MS;
    if (st->squelch_open_s * 1000.0 < limit)
        return;
    st->no_header_event_sent = 1;
    emit_no_header_event(st->event_cb, st->event_user, 0.0, 0);
}

} // namespace

void restart_open_clock(movra_modem_t *st, int64_t origin_to_ring_end)
{
    /* The status step adds the whole call's duration; what the call brought before the
     * event is taken off here. */
    double before = (double)st->call_appended;
    st->squelch_open_s = ((double)origin_to_ring_end - before) / (double)st->sample_rate;
}

void rx_status_update(movra_modem_t *st, uint64_t call_samples)
{
    unsigned band = 0;
    double offset = 0.0;
    uint64_t symbol = rx_header_symbol_samples(st);
    if (st->locked) {
        band = st->frame_mode[3];
        offset = st->frame_offset_hz;
        symbol = rx_payload_symbol_samples(st);
    }
    uint64_t span = (symbol == 0 || st->ring_fill < symbol) ? st->ring_fill : symbol;
    if (span == 0)
        return;
    double rms = rms_of_tail(st, span);
    unsigned tones = movra_modem_band_tone_count(band);
    if ((!st->squelch.floor_known && st->ring_fill < symbol) || tones == 0 || tones > MAX_TONES) {
        report(st, 0.0, 0, rms, 0.0);
        return;
    }
    double powers[MAX_TONES];
    band_tone_powers(st->ring + (st->ring_fill - span), (size_t)span, st->sample_rate, band,
                     offset, 1.0, powers);
    double ratio = carrier_ratio_db(powers, tones);

    double t = (call_samples > 0 && st->sample_rate > 0)
                   ? (double)call_samples / (double)st->sample_rate
                   : 0.0;
    double alpha = t > 0.0 ? 1.0 - std::exp(-t / LEVEL_TIME_CONSTANT_S) : 1.0;
    double level = ema_update(&st->level, ratio, alpha);
    int open = squelch_update(&st->squelch, level, t, SQUELCH_OPEN_DB + st->squelch_trim_db,
                              SQUELCH_CLOSE_DB, SQUELCH_OPEN_HOLD_S, SQUELCH_CLOSE_HOLD_S);
    track_opening(st, open, t);
    no_header_timeout(st);

    double margin = 0.0;
    if (st->locked && st->margin_avg_initialised)
        margin = st->margin_avg;
    else if (st->squelch.floor_known)
        margin = level - st->squelch.floor_db;
    st->margin_db = margin;
    report(st, level, open, rms, margin);
}

} // namespace movra_modem_internal
