/* Builds the receiver's simple events zero-filled and hands them to the caller's callback;
 * keeps the per-opening record of which of them were raised. */
#include "receive/events.h"

#include <cstring>

namespace movra_modem_internal {

namespace {

// Time the squelch may stay open without a header before kind 4 is raised. The longer limit
// applies once a preamble or direct sync has been seen in the opening.
static const double NO_HEADER_TIMEOUT_MS = 7000.0;
static const double NO_HEADER_AFTER_PREAMBLE_MS = 12000.0;

// The event is zero-filled, so every field not set here reads 0 or null, and a null mode leaves
// the mode bytes 0. A null callback does nothing.
void emit_simple(movra_modem_event_cb cb, void *user, int kind, double freq_offset_hz,
                 uint64_t sample_pos, const uint8_t *mode)
{
    if (!cb)
        return;
    movra_modem_event_t ev;
    std::memset(&ev, 0, sizeof ev);
    ev.kind = kind;
    ev.freq_offset_hz = freq_offset_hz;
    ev.sample_pos = sample_pos;
    if (mode)
        std::memcpy(ev.mode, mode, sizeof ev.mode);
    cb(user, &ev);
}

} // namespace

void config_defaults(movra_modem_config_t *out)
{
    if (!out)
        return;
    out->fec = 1;
    out->speed = 1;
    out->band = 0;
    out->text_format = 0;
    out->sample_rate = 12000;
}

void emit_header_event(movra_modem_event_cb cb, void *user, double freq_offset_hz,
                       uint64_t sample_pos, const uint8_t mode[4])
{
    emit_simple(cb, user, MOVRA_MODEM_EVENT_HEADER, freq_offset_hz, sample_pos, mode);
}

void emit_failed_event(movra_modem_event_cb cb, void *user, double freq_offset_hz,
                       uint64_t sample_pos, const uint8_t mode[4])
{
    // A failed frame carries its mode and offset but no position.
    (void)sample_pos;
    // The position is dropped and 0 is sent.
    emit_simple(cb, user, MOVRA_MODEM_EVENT_FAILED, freq_offset_hz, 0, mode);
}

void emit_preamble_event(movra_modem_event_cb cb, void *user, double freq_offset_hz,
                         uint64_t sample_pos)
{
    emit_simple(cb, user, MOVRA_MODEM_EVENT_PREAMBLE, freq_offset_hz, sample_pos, nullptr);
}

void emit_no_header_event(movra_modem_event_cb cb, void *user, double freq_offset_hz,
                          uint64_t sample_pos)
{
    emit_simple(cb, user, MOVRA_MODEM_EVENT_NO_HEADER, freq_offset_hz, sample_pos, nullptr);
}

void events_preamble_found(rx_events_t *events, movra_modem_event_cb cb, void *user,
                           double freq_offset_hz, uint64_t sample_pos)
{
    /* Seen whether or not kind 3 goes out: the flag of an earlier preamble, heard while the
     * squelch stayed closed, must not leave this frame's header the shorter time-out. */
    events->preamble_seen = 1;
    // Kind 3 goes out only once until the flag is cleared after an opening closes.
    if (events->preamble_event_sent)
        return;
    events->preamble_event_sent = 1;
    emit_preamble_event(cb, user, freq_offset_hz, sample_pos);
}

void events_sync_found(rx_events_t *events)
{
    // Only the flag is set; no event is raised.
    events->preamble_seen = 1;
}

void events_no_header(rx_events_t *events, movra_modem_event_cb cb, void *user,
                      double freq_offset_hz, uint64_t sample_pos)
{
    if (events->no_header_event_sent)
        return;
    events->no_header_event_sent = 1;
    emit_no_header_event(cb, user, freq_offset_hz, sample_pos);
}

void events_no_header_timeout(rx_events_t *events, movra_modem_event_cb cb, void *user)
{
    if (events->no_header_event_sent)
        return;
    // For example, with a preamble seen and 8 s open, 8000 < 12000 ms, so it keeps waiting.
    // Without one, 8000 ≥ 7000 raises kind 4.
    double limit = events->preamble_seen ? NO_HEADER_AFTER_PREAMBLE_MS : NO_HEADER_TIMEOUT_MS;
    if (events->squelch_open_s * 1000.0 < limit)
        return;
    // The time-out event carries offset 0 and position 0.
    events_no_header(events, cb, user, 0.0, 0);
}

void events_track_opening(rx_events_t *events, int open, double elapsed_s)
{
    if (open) {
        events->squelch_open_s += elapsed_s;
        events->squelch_was_open = 1;
        return;
    }
    // Each closed step clears the time, the no-header flag and preamble_seen. The preamble flag is
    // cleared only on the first closed step after an opening, so kind 3 from a preamble heard
    // while closed is not repeated until the squelch has opened and closed again.
    events->squelch_open_s = 0.0;
    events->no_header_event_sent = 0;
    events->preamble_seen = 0;
    if (events->squelch_was_open) {
        events->preamble_event_sent = 0;
        events->squelch_was_open = 0;
    }
}

void events_restart_open_clock(rx_events_t *events, int64_t origin_to_ring_end,
                               uint64_t call_appended, uint32_t sample_rate)
{
    double before = (double)call_appended;
    // For example, origin 6000 samples before the ring end, 2400 samples appended before the
    // event, at 12000 Hz: (6000 - 2400) / 12000 = 0.3 s. The result goes negative if call_appended
    // exceeds the origin distance.
    events->squelch_open_s = ((double)origin_to_ring_end - before) / (double)sample_rate;
}

} // namespace movra_modem_internal
