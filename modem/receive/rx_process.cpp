/* The receive state machine's outer loop and the frame lifecycle it shares between the
 * search and payload passes: locking onto a header, planning the frame, abandoning it. */
#include "receive/rx_stream.h"

#include "dsp/numeric.h"
#include "receive/events.h"
#include "receive/rx_status.h"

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
    return samples_for_ms(st->sample_rate, movra_modem_speed_symbol_ms(st->frame_mode[2]));
}

double fec_time_factor(unsigned fec)
{
    static const double factors[] = {0.01, 0.01, 0.25, 0.35, 0.25, 0.4, 0.2};
    return fec < sizeof factors / sizeof factors[0] ? factors[fec] : 0.0;
}

void rx_plan_frame(movra_modem_t *st)
{
    st->expected_symbols = movra_modem_payload_symbols((size_t)st->frame_len, st->frame_mode);
    double symbol_ms = (double)movra_modem_speed_symbol_ms(st->frame_mode[2]);
    pilot_quality_plan_gap(&st->pilot, GAP_BUDGET_FACTOR * fec_time_factor(st->frame_mode[1]) *
                                           (double)st->expected_symbols * symbol_ms);
}

void rx_lock(movra_modem_t *st, const uint8_t mode[4], uint64_t frame_len, double offset_hz,
             double clock_scale)
{
    st->locked = 1;
    st->frame_offset_hz = offset_hz;
    st->clock_scale = clock_scale;
    st->freq_scale = 1.0 / clock_scale;
    for (unsigned i = 0; i < 4; ++i)
        st->frame_mode[i] = mode[i];
    st->frame_len = frame_len;
    frame_reset(st);
    /* The first report of a new frame is -1; percentages follow once symbols arrive. */
    st->expected_symbols = 0;
    st->last_progress = -2;
    update_progress(st);
    /* The header carries the length, so the frame's size and gap budget are fixed here and
     * do not depend on how the audio is split into receive calls. */
    rx_plan_frame(st);
}

void rx_abandon_frame(movra_modem_t *st, movra_modem_event_cb cb, void *user, uint64_t drop)
{
    emit_failed_event(cb, user, st->frame_offset_hz, 0, st->frame_mode);
    restart_open_clock(st, 0);
    ring_consume(st, drop < st->ring_fill ? drop : st->ring_fill);
    st->locked = 0;
    st->expected_symbols = 0;
    update_progress(st);
}

int rx_process(movra_modem_t *st, movra_modem_event_cb cb, void *user)
{
    uint64_t header_len = rx_header_symbol_samples(st);
    if (header_len == 0)
        return MOVRA_MODEM_EARG;
    for (;;) {
        int result;
        if (st->locked) {
            if (rx_payload_symbol_samples(st) == 0)
                return MOVRA_MODEM_EARG;
            result = rx_payload_pass(st, cb, user);
        } else {
            if (st->ring_fill < RX_SEARCH_SYMBOLS * header_len)
                return MOVRA_MODEM_OK;
            result = rx_search_pass(st, cb, user);
        }
        if (result == RX_PASS_WAIT)
            return MOVRA_MODEM_OK;
    }
}

} // namespace movra_modem_internal
