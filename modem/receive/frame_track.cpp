/* Frame tracking of the streaming receiver: the locked frame's lifecycle (lock, payload
 * reset, plan, abandon, release), its symbol lengths and its progress reports. */
#include "receive/frame_track.h"

#include "air/air_header.h"
#include "dsp/numeric.h"
#include "receive/events.h"
#include "receive/modem_state.h"

namespace movra_modem_internal {

namespace {

static const double GAP_BUDGET_FACTOR = 1.75;

} // namespace

uint64_t rx_header_symbol_samples(const movra_modem_t *st)
{
    return samples_for_ms(st->sample_rate, movra_modem_speed_symbol_ms(HEADER_SPEED));
}

uint64_t rx_payload_symbol_samples(const movra_modem_t *st)
{
    return samples_for_ms(st->sample_rate, movra_modem_speed_symbol_ms(st->frame.mode[2]));
}

double fec_time_factor(unsigned fec)
{
    static const double factors[] = {0.01, 0.01, 0.25, 0.35, 0.25, 0.4, 0.2};
    return fec < sizeof factors / sizeof factors[0] ? factors[fec] : 0.0;
}

void rx_lock(movra_modem_t *st, const uint8_t mode[4], uint64_t frame_len, double offset_hz,
             double clock_scale)
{
    st->frame.locked = 1;
    st->frame.offset_hz = offset_hz;
    st->frame.clock_scale = clock_scale;
    st->frame.freq_scale = 1.0 / clock_scale;
    for (unsigned i = 0; i < 4; ++i)
        st->frame.mode[i] = mode[i];
    st->frame.len = frame_len;
    /* The payload starts without an expected length, so the first report of a new frame is
     * -1; percentages follow once symbols arrive. */
    frame_reset(st);
    update_progress(st);
    /* The header carries the length, so the frame's size and gap budget are fixed here and
     * do not depend on how the audio is split into receive calls. */
    rx_plan_frame(st);
}

void frame_reset(movra_modem_t *st)
{
    uint64_t header_len = rx_header_symbol_samples(st);
    uint64_t lp = rx_payload_symbol_samples(st);
    double payload_start = (double)HEADER_SYMBOLS * (double)header_len * st->frame.clock_scale;
    st->track = payload_track_t{};
    st->pilot = pilot_quality_t{};
    st->track.symbol_pos = (uint64_t)round_half_up(payload_start);
    tracker_init(&st->track.tracker, payload_start, (double)(lp ? lp : header_len),
                 st->frame.offset_hz, st->frame.freq_scale, st->frame.mode[3], st->sample_rate);
    st->track.raw_count = HEADER_SYMBOLS;
    st->track.strip_read = HEADER_SYMBOLS;
}

void rx_plan_frame(movra_modem_t *st)
{
    st->track.expected_symbols =
        movra_modem_payload_symbols((size_t)st->frame.len, st->frame.mode);
    double symbol_ms = (double)movra_modem_speed_symbol_ms(st->frame.mode[2]);
    pilot_quality_plan_gap(&st->pilot, GAP_BUDGET_FACTOR * fec_time_factor(st->frame.mode[1]) *
                                           (double)st->track.expected_symbols * symbol_ms);
}

void rx_abandon_frame(movra_modem_t *st, movra_modem_event_cb cb, void *user, uint64_t drop)
{
    emit_failed_event(cb, user, st->frame.offset_hz, 0, st->frame.mode);
    restart_open_clock(st, 0);
    ring_consume(st, drop < st->ring_fill ? drop : st->ring_fill);
    st->frame.locked = 0;
    st->track.expected_symbols = 0;
    update_progress(st);
}

void rx_frame_done(movra_modem_t *st)
{
    st->track.last_progress = 100;
    report_progress(st, 100);
    st->track.expected_symbols = 0;
    st->track.last_progress = -1;
}

void rx_release_frame(movra_modem_t *st, unsigned speed, size_t air_count)
{
    uint64_t span = HEADER_SYMBOLS * rx_header_symbol_samples(st);
    if (air_count > HEADER_SYMBOLS) {
        uint64_t lp = samples_for_ms(st->sample_rate, movra_modem_speed_symbol_ms(speed));
        span += (uint64_t)(air_count - HEADER_SYMBOLS) * lp;
    }
    uint64_t dropped = st->track.dropped_while_locked;
    span = span > dropped ? span - dropped : 0;
    /* A frame right behind this one starts at its nominal end, final pilots included; the
     * wait for that frame's header is counted from there. */
    restart_open_clock(st, (int64_t)st->ring_fill - (int64_t)span);
    ring_consume(st, span < st->ring_fill ? span : st->ring_fill);
    st->frame.locked = 0;
}

void ring_consume_pending(movra_modem_t *st, uint64_t n)
{
    if (!st)
        return;
    uint64_t drop = n;
    if (st->ring_fill < drop)
        drop = st->ring_fill;
    if (st->track.symbol_pos < drop)
        drop = st->track.symbol_pos;
    if (drop == 0)
        return;
    ring_consume(st, drop);
    st->track.symbol_pos -= drop;
    /* The tracker's last re-time point moves too, or the next measured symbol length
     * would include the dropped samples. */
    st->track.tracker.position -= (double)drop;
    st->track.tracker.last_retime_position -= (double)drop;
    st->track.dropped_while_locked += drop;
}

void report_progress(movra_modem_t *st, int percent)
{
    if (st && st->progress_cb)
        st->progress_cb(st->progress_user, percent);
}

void update_progress(movra_modem_t *st)
{
    if (!st || !st->progress_cb)
        return;
    int percent = -1;
    if (st->track.expected_symbols > 0) {
        if (st->track.stripped_count >= st->track.expected_symbols)
            percent = 100;
        else
            percent = (int)(st->track.stripped_count * 100 / st->track.expected_symbols);
    }
    if (percent == st->track.last_progress)
        return;
    st->track.last_progress = percent;
    report_progress(st, percent);
}

} // namespace movra_modem_internal
