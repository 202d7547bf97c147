/* The streaming receiver: the state machine that runs over the receive ring in every
 * receive call (search, header, payload tracking, decoding) and its per-frame helpers. */
#ifndef MOVRA_MODEM_RX_STREAM_H
#define MOVRA_MODEM_RX_STREAM_H

#include "receive/modem_state.h"

namespace movra_modem_internal {

static const unsigned RX_DATA_PER_BLOCK = 16;

/* Outcome of one pass over the ring. */
enum rx_pass_result { RX_PASS_AGAIN = 0, RX_PASS_WAIT = 1 };

/* What demod_symbol stopped at. */
enum rx_demod_result {
    RX_DEMOD_WAIT = 0,    /* the next symbol is not in the ring yet */
    RX_DEMOD_CHECKED = 1, /* a pilot pair was just checked (or the symbol store is full) */
    RX_DEMOD_DONE = 2     /* every data symbol the frame needs is in */
};

/* Runs passes until the ring must wait for samples: 0, or -1 when the rate or the locked
 * frame's speed gives no samples per symbol. */
int rx_process(movra_modem_t *st, movra_modem_event_cb cb, void *user);

int rx_payload_pass(movra_modem_t *st, movra_modem_event_cb cb, void *user);

/* Locks onto an accepted header whose start is at ring position 0. */
void rx_lock(movra_modem_t *st, const uint8_t mode[4], uint64_t frame_len, double offset_hz,
             double clock_scale);
/* Expected payload symbols and the gap budget of the locked frame, from its length. */
void rx_plan_frame(movra_modem_t *st);
/* Raises kind 2, drops `drop` samples and unlocks. */
void rx_abandon_frame(movra_modem_t *st, movra_modem_event_cb cb, void *user, uint64_t drop);

void frame_reset(movra_modem_t *st);
int demod_symbol(movra_modem_t *st);
void strip_pilots(movra_modem_t *st);
double fec_time_factor(unsigned fec);

/* Samples per header symbol (200 ms) and per payload symbol of the locked frame. */
uint64_t rx_header_symbol_samples(const movra_modem_t *st);
uint64_t rx_payload_symbol_samples(const movra_modem_t *st);

} // namespace movra_modem_internal

#endif
