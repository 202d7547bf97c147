/* The status step that ends every receive call: measures the carrier ratio of the last
 * symbol's worth of samples, runs the squelch, raises the no-header time-out and reports. */
#include "receive/rx_status.h"

#include "air/tone_measure.h"
#include "dsp/carrier.h"
#include "receive/events.h"
#include "receive/frame_track.h"
#include "receive/modem_state.h"
#include "receive/squelch.h"

#include <cmath>

namespace movra_modem_internal {

namespace {

// Ends each receive call by measuring the newest samples of the ring, at most one symbol's worth.
// It takes their RMS, then the per-tone powers of the active band, folded into a carrier ratio.
// That ratio is smoothed with a weight derived from the call's duration and run through the
// squelch. The result feeds the opening tracker and, while no frame is locked, the no-header
// time-out. The constant below is the time constant of that smoothing.
static const double LEVEL_TIME_CONSTANT_S = 0.2;

// Reads the span samples that end at ring_fill; the caller keeps span between 1 and ring_fill, so
// the pointer stays in the ring and the division is never by zero.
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

} // namespace

void rx_status_update(movra_modem_t *st, uint64_t call_samples)
{
    unsigned band = 0;
    double offset = 0.0;
    // Unlocked, the measure uses a header symbol in band 0 at zero offset; locked, it uses the
    // frame's band (mode[3]), offset and payload symbol length.
    uint64_t symbol = rx_header_symbol_samples(st);
    if (st->frame.locked) {
        band = st->frame.mode[3];
        offset = st->frame.offset_hz;
        symbol = rx_payload_symbol_samples(st);
    }
    // With less than one symbol in the ring, or a zero symbol length, the whole ring is measured;
    // an empty ring returns without any report.
    uint64_t span = (symbol == 0 || st->ring_fill < symbol) ? st->ring_fill : symbol;
    if (span == 0)
        return;
    double rms = rms_of_tail(st, span);
    unsigned tones = movra_modem_band_tone_count(band);
    // Before a floor exists a partial symbol is only reported as zero level, closed; a band with
    // no tones or more than MAX_TONES is reported the same way, which also keeps powers in bounds.
    if ((!st->squelch.state.floor_known && st->ring_fill < symbol) || tones == 0 || tones > MAX_TONES) {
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
    // Example: a 20 ms call gives t = 0.02 and alpha = 1 - exp(-0.1) ≈ 0.095; a call of zero
    // samples or a zero rate gives full weight 1.
    double alpha = t > 0.0 ? 1.0 - std::exp(-t / LEVEL_TIME_CONSTANT_S) : 1.0;
    double level = 0.0;
    int open = rx_squelch_step(&st->squelch, ratio, alpha, t, &level);
    events_track_opening(&st->events, open, t);
    if (!st->frame.locked)
        events_no_header_timeout(&st->events, st->event_cb, st->event_user);

    // Margin comes from the pilot average while locked, else from the smoothed level over the
    // known floor, else stays 0.
    double margin = 0.0;
    if (st->frame.locked && st->pilot.margin_avg_initialised)
        margin = st->pilot.margin_avg;
    else if (st->squelch.state.floor_known)
        margin = level - st->squelch.state.floor_db;
    pilot_quality_show_margin(&st->pilot, margin);
    report(st, level, open, rms, margin);
}

} // namespace movra_modem_internal
