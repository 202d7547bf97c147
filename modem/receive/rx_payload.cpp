/* Payload pass of the receive state machine: fine timing once per frame, symbol
 * demodulation, the rules that give up on a frame, and decoding when every symbol is in. */
#include "receive/rx_payload.h"

#include "air/air_header.h"
#include "air/air_stream.h"
#include "demod/fine_sync.h"
#include "dsp/carrier.h"
#include "fec/fec_frame.h"
#include "frame/byte_frame.h"
#include "receive/frame_event.h"
#include "receive/frame_track.h"
#include "receive/modem_state.h"
#include "receive/rx_demod.h"

#include <cmath>

namespace movra_modem_internal {

namespace {

static const double FINE_RANGE_FRACTION = 0.04; /* of the header's length */
static const double FINE_RANGE_SYMBOLS = 2.0;   /* payload symbols added to the range */
static const uint64_t FINE_WAIT_SYMBOLS = 76;   /* payload symbols in the ring first */
static const double TIMING_TOLERANCE = 1e-6;
static const int MAX_MISSES_AFTER_SEEN = 3;
static const int MAX_MISSES_BEFORE_SEEN = 4;
static const int CHECKS_WITHOUT_STRONG = 4;

/* Ring samples after which fine timing runs. A frame shorter than that is fine-timed once
 * its nominal end is in; either way the search sees exactly these samples, so where the
 * receive calls split the audio does not change the result. */
static uint64_t fine_timing_fill(const movra_modem_t *st, uint64_t header_len, uint64_t lp)
{
    uint64_t header_span = HEADER_SYMBOLS * header_len;
    uint64_t need = header_span + (uint64_t)(FINE_RANGE_FRACTION * (double)header_span) +
                    FINE_WAIT_SYMBOLS * lp;
    uint64_t frame_end =
        (uint64_t)std::ceil((double)header_span * st->frame.clock_scale) +
        (uint64_t)payload_symbols_with_pilots((size_t)st->track.expected_symbols, st->frame.mode) * lp;
    return frame_end < need ? frame_end : need;
}

static void fine_timing(movra_modem_t *st, uint64_t header_len, uint64_t lp)
{
    if (st->track.dropped_while_locked > 0) {
        /* Positions no longer refer to the header start; keep the timing we have. */
        st->track.fine_timing_done = 1;
        return;
    }
    uint64_t need = fine_timing_fill(st, header_len, lp);
    if (st->ring_fill < need)
        return;
    double header_span = (double)HEADER_SYMBOLS * (double)header_len;
    double payload_start = header_span * st->frame.clock_scale;
    double range = FINE_RANGE_FRACTION * header_span + FINE_RANGE_SYMBOLS * (double)lp;
    double length = (double)lp, start = payload_start;
    /* Only the first `need` samples are searched, so a search spread over calls sees what
     * one run would. */
    if (!fine_sync_resume(st->ring, (size_t)need, st->sample_rate, st->frame.offset_hz,
                          st->frame.freq_scale, st->frame.mode[3], (size_t)lp, payload_start,
                          range, &st->rx_work_left, &st->track.fine_timing, &length, &start)) {
        st->rx_paused = 1;
        return;
    }
    st->track.fine_timing_done = 1;
    if (std::fabs(start - payload_start) <= TIMING_TOLERANCE &&
        std::fabs(length - (double)lp) <= TIMING_TOLERANCE)
        return;
    /* The timing moved: demodulate the payload again from the corrected start. */
    int progress = st->track.last_progress;
    frame_reset(st);
    rx_plan_frame(st);
    st->track.last_progress = progress;
    st->track.tracker.position = start;
    st->track.tracker.symbol_len = length;
    st->track.tracker.last_retime_position = start;
    st->track.symbol_pos = (uint64_t)(start + 0.5);
    st->track.fine_timing_done = 1;
}

static double frame_snr(const movra_modem_t *st)
{
    double ratio = st->track.ratio_count > 0
                       ? 10.0 * std::log10(st->track.ratio_sum / (double)st->track.ratio_count)
                       : 0.0;
    return ratio - snr_bandwidth_correction(st->frame.mode[3],
                                            movra_modem_speed_symbol_ms(st->frame.mode[2]));
}

/* Decodes the complete payload; 0 after the frame event, negative when the frame fails. */
static int decode_frame(movra_modem_t *st, movra_modem_event_cb cb, void *user)
{
    unsigned kind = st->frame.mode[1], band = st->frame.mode[3];
    size_t length = 0;
    int rc;
    if (kind >= MOVRA_MODEM_FEC_CONV_1_2)
        rc = fec_decode_soft(kind, band, st->symbols.stripped, st->symbols.soft_bits,
                             (size_t)st->track.stripped_count, (size_t)st->frame.len, st->frame_bytes,
                             sizeof st->frame_bytes, &length);
    else
        rc = fec_decode_hard(kind, band, st->symbols.stripped, (size_t)st->track.stripped_count,
                             (size_t)st->frame.len, st->frame_bytes, sizeof st->frame_bytes,
                             &length);
    if (rc != MOVRA_MODEM_OK)
        return rc;
    movra_modem_route_t route;
    movra_modem_message_t message;
    rc = frame_unpack(st->frame_bytes, length, &route, &message, nullptr);
    if (rc != MOVRA_MODEM_OK)
        return rc;
    emit_frame_event(st, st->frame.mode, length, st->frame.offset_hz, frame_snr(st), &route,
                     &message, cb, user);
    return MOVRA_MODEM_OK;
}

/* The rules that end a frame, judged after every pilot check. */
static int judge_frame(movra_modem_t *st, movra_modem_event_cb cb, void *user,
                       uint64_t header_len)
{
    uint64_t header_span = HEADER_SYMBOLS * header_len;
    bool fail = st->pilot.gap_exceeded || st->pilot.miss >= MAX_MISSES_AFTER_SEEN ||
                (!st->pilot.seen && st->pilot.never >= MAX_MISSES_BEFORE_SEEN) ||
                st->track.raw_count >= SYMBOL_CAPACITY || st->track.expected_symbols == 0 ||
                st->track.raw_count - HEADER_SYMBOLS >=
                    payload_symbols_with_pilots((size_t)st->track.expected_symbols, st->frame.mode);
    if (fail) {
        rx_abandon_frame(st, cb, user, header_span);
        return RX_PASS_AGAIN;
    }
    if (!st->pilot.strong && st->pilot.checks >= CHECKS_WITHOUT_STRONG) {
        /* Never a real frame: its samples up to here are not worth searching again. */
        uint64_t drop = st->track.symbol_pos > header_span ? st->track.symbol_pos : header_span;
        rx_abandon_frame(st, cb, user, drop);
        return RX_PASS_AGAIN;
    }
    return RX_PASS_WAIT;
}

} // namespace

int rx_payload_pass(movra_modem_t *st, movra_modem_event_cb cb, void *user)
{
    uint64_t header_len = rx_header_symbol_samples(st);
    uint64_t lp = rx_payload_symbol_samples(st);
    /* Nothing is demodulated before the timing is settled, so a frame is judged the same
     * way whether its audio came in one call or in many. */
    if (!st->track.fine_timing_done)
        fine_timing(st, header_len, lp);
    if (!st->track.fine_timing_done)
        return RX_PASS_WAIT;
    for (;;) {
        int demod = demod_symbol(st);
        /* Out of work for this call: the next call carries on exactly here. */
        if (demod == RX_DEMOD_PAUSED)
            return RX_PASS_WAIT;
        strip_pilots(st);
        update_progress(st);
        if (demod == RX_DEMOD_DONE || st->track.stripped_count >= st->track.expected_symbols) {
            if (st->track.expected_symbols > 0 && decode_frame(st, cb, user) == MOVRA_MODEM_OK)
                return RX_PASS_AGAIN;
            rx_abandon_frame(st, cb, user, HEADER_SYMBOLS * header_len);
            return RX_PASS_AGAIN;
        }
        if (judge_frame(st, cb, user, header_len) == RX_PASS_AGAIN)
            return RX_PASS_AGAIN;
        if (demod == RX_DEMOD_WAIT)
            return RX_PASS_WAIT;
    }
}

} // namespace movra_modem_internal
