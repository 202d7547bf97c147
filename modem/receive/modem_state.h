/* The modem state record: everything one modem instance keeps between calls, and the few
 * operations on it that the whole receive chain shares (ring drops, the open-squelch clock).
 * Each part of the receiver keeps its own sub-record, declared and reset by its owner. */
#ifndef MOVRA_MODEM_STATE_H
#define MOVRA_MODEM_STATE_H

#include "air/tone_plan.h"
#include "movra_modem.h"
#include "receive/events.h"
#include "receive/frame_track.h"
#include "receive/pilot_quality.h"
#include "receive/rx_search.h"
#include "receive/squelch.h"

#include <cstdint>

namespace movra_modem_internal {

static const uint64_t RING_SECONDS = 120;
/* Receive calls whose samples may wait in the ring, unprocessed, behind a paused one. */
static const unsigned RX_BACKLOG_CALLS = 256;

/* Outcome of one pass of the receive state machine over the ring. */
enum rx_pass_result { RX_PASS_AGAIN = 0, RX_PASS_WAIT = 1 };

/* The receive calls waiting in the ring beyond ring_fill, oldest first. */
struct rx_backlog_t {
    uint64_t samples;
    uint64_t calls[RX_BACKLOG_CALLS]; /* samples per call */
    unsigned head;
    unsigned count;
    int open; /* the oldest waiting call was started and paused */
};

} // namespace movra_modem_internal

/* The public header names this record opaquely, so it stays outside the internal namespace.
 * Created zero-filled and value-initialised, so every sub-record starts at its initial value. */
struct movra_modem {
    /* configuration */
    uint32_t sample_rate;
    uint8_t tx_fec;
    uint8_t tx_speed;
    uint8_t tx_band;
    uint8_t text_format;

    /* transmit gains per logical tone; payload tones only */
    double tx_gains[movra_modem_internal::MAX_TONES];

    /* receive ring: two minutes of samples, oldest first */
    float *ring;
    uint64_t ring_capacity;
    uint64_t ring_fill;

    /* callbacks; the event pair is replaced on every receive call */
    movra_modem_status_cb status_cb;
    void *status_user;
    movra_modem_progress_cb progress_cb;
    void *progress_user;
    movra_modem_event_cb event_cb;
    void *event_user;

    /* Receive calls are processed in order, each as if alone: a call that runs out of work
     * pauses, and the samples of the calls after it wait in the ring beyond ring_fill until
     * a later call resumes them. */
    movra_modem_internal::rx_backlog_t backlog;
    /* work (tone-samples) the physical call may still spend on a locked frame's
     * once-per-frame steps, and whether it ran out */
    int64_t rx_work_left;
    int rx_paused;

    /* samples appended to the ring so far in the receive call being processed, and all it
     * brings */
    uint64_t call_appended;
    uint64_t call_samples;
    /* set while a receive call runs, so a callback cannot re-enter or free the state */
    int rx_busy;

    /* search and acquisition (rx_search) */
    movra_modem_internal::rx_search_t search;
    /* the locked frame, its payload's progress and its symbols (frame_track) */
    movra_modem_internal::frame_lock_t frame;
    movra_modem_internal::payload_track_t track;
    movra_modem_internal::symbol_buffers_t symbols;
    /* pilot quality of the locked frame (pilot_quality) */
    movra_modem_internal::pilot_quality_t pilot;
    /* event bookkeeping of the current squelch opening (events) */
    movra_modem_internal::rx_events_t events;
    /* level and squelch (squelch) */
    movra_modem_internal::rx_squelch_t squelch;

    /* frame outputs, pointed to by the frame event */
    uint8_t frame_bytes[MOVRA_MODEM_MAX_FRAME_BYTES];
    uint8_t packed_text[MOVRA_MODEM_MAX_PACKED_TEXT];
    uint8_t binary[MOVRA_MODEM_MAX_BINARY];
    char text[MOVRA_MODEM_TEXT_CAPACITY];
};

namespace movra_modem_internal {

/* Drops up to ring_fill samples from the front of the ring (samples waiting beyond it move
 * along); the search re-arms. */
void ring_consume(movra_modem_t *st, uint64_t n);

/* Restarts the open-squelch clock at a header, frame or failure event, so that the next
 * status step counts only the time after the event's origin. `origin_to_ring_end` is the
 * number of ring samples after the origin (negative when the origin lies beyond them). */
void restart_open_clock(movra_modem_t *st, int64_t origin_to_ring_end);

} // namespace movra_modem_internal

#endif
