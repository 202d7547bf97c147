/* Configuration defaults, the emitters of the receiver's simple events (kinds 0, 2, 3, 4) and
 * the per-opening bookkeeping that decides when the preamble and no-header events are due. */
#ifndef MOVRA_MODEM_EVENTS_H
#define MOVRA_MODEM_EVENTS_H

#include "movra_modem.h"

namespace movra_modem_internal {

/* What the receiver has raised during the current squelch opening. Value-initialised: a
 * closed squelch with nothing raised. */
struct rx_events_t {
    int preamble_event_sent = 0;  /* kind 3 raised; cleared once the squelch has closed */
    int no_header_event_sent = 0; /* kind 4 raised; cleared while the squelch is closed */
    double squelch_open_s = 0.0;  /* time open since the opening or the last frame event */
    int squelch_was_open = 0;
    int preamble_seen = 0; /* a preamble or a direct sync was found in this opening */
};

void config_defaults(movra_modem_config_t *out);

void emit_header_event(movra_modem_event_cb cb, void *user, double freq_offset_hz,
                       uint64_t sample_pos, const uint8_t mode[4]);
void emit_failed_event(movra_modem_event_cb cb, void *user, double freq_offset_hz,
                       uint64_t sample_pos, const uint8_t mode[4]);
void emit_preamble_event(movra_modem_event_cb cb, void *user, double freq_offset_hz,
                         uint64_t sample_pos);
void emit_no_header_event(movra_modem_event_cb cb, void *user, double freq_offset_hz,
                          uint64_t sample_pos);

/* A preamble chirp was found: marks the preamble seen and raises kind 3 once per opening. */
void events_preamble_found(rx_events_t *events, movra_modem_event_cb cb, void *user,
                           double freq_offset_hz, uint64_t sample_pos);
/* A direct sync was found: later waits for a header allow the longer time-out. */
void events_sync_found(rx_events_t *events);
/* A signal whose header could not be read: raises kind 4 once per opening. */
void events_no_header(rx_events_t *events, movra_modem_event_cb cb, void *user,
                      double freq_offset_hz, uint64_t sample_pos);
/* Raises kind 4 once the squelch has been open too long without a header (longer after a
 * preamble); the caller asks only while no frame is locked. */
void events_no_header_timeout(rx_events_t *events, movra_modem_event_cb cb, void *user);
/* Per-opening bookkeeping after each squelch step of `elapsed_s` seconds. */
void events_track_opening(rx_events_t *events, int open, double elapsed_s);
/* Restarts the open-squelch clock at an event whose origin lies `origin_to_ring_end` samples
 * before the ring's end; the `call_appended` samples the call brought before the event are
 * taken off, since the status step adds the whole call's duration. */
void events_restart_open_clock(rx_events_t *events, int64_t origin_to_ring_end,
                               uint64_t call_appended, uint32_t sample_rate);

} // namespace movra_modem_internal

#endif
