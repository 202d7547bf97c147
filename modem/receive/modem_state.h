/* The modem state record: everything one modem instance keeps between calls, and the few
 * operations on it that the whole receive chain shares (ring drops and progress reports). */
#ifndef MOVRA_MODEM_STATE_H
#define MOVRA_MODEM_STATE_H

#include "air/tone_plan.h"
#include "demod/timing_tracker.h"
#include "fec/soft_bits.h"
#include "movra_modem.h"
#include "receive/events.h"
#include "receive/pilot_quality.h"
#include "receive/rx_search.h"
#include "receive/squelch.h"

#include <cstdint>

namespace movra_modem_internal {

/* Capacities of the per-frame symbol buffers; the longest stream (9565 air symbols) fits. */
static const uint64_t SYMBOL_CAPACITY = 16384;
static const uint64_t RING_SECONDS = 120;

} // namespace movra_modem_internal

/* The public header names this record opaquely, so it stays outside the internal namespace. */
struct movra_modem {
    /* configuration */
    uint32_t sample_rate;
    uint8_t tx_fec;
    uint8_t tx_speed;
    uint8_t tx_band;
    uint8_t text_format;

    /* receive ring: two minutes of samples, oldest first */
    float *ring;
    uint64_t ring_capacity;
    uint64_t ring_fill;

    /* frame lock: a header was accepted and its payload is being received */
    int locked;
    double frame_offset_hz;
    uint8_t frame_mode[4];

    /* acquisition */
    movra_modem_internal::rx_search_t search;

    /* the locked frame's received / nominal symbol length and its inverse */
    double clock_scale;
    double freq_scale;

    /* payload tracking */
    uint64_t symbol_pos;
    movra_modem_internal::timing_tracker_t tracker;
    int fine_timing_done;
    uint64_t raw_count;
    uint64_t data_count;
    double ratio_sum;
    uint64_t ratio_count;
    uint64_t strip_read;
    uint64_t strip_counter;
    uint64_t stripped_count;
    int pilots_done;
    int pilot_retimed;  /* the tracker already re-timed on this block's pilot pair */
    uint64_t frame_len; /* bytes, from the accepted header */

    /* symbol buffers */
    uint8_t raw_symbols[movra_modem_internal::SYMBOL_CAPACITY];
    uint8_t stripped_symbols[movra_modem_internal::SYMBOL_CAPACITY];
    uint8_t rebuilt_symbols[movra_modem_internal::SYMBOL_CAPACITY];
    int8_t soft_bits[movra_modem_internal::SYMBOL_CAPACITY * movra_modem_internal::SOFT_BITS_PER_SYMBOL];

    /* per-tone statistics */
    double noise[movra_modem_internal::MAX_TONES];
    int noise_initialised;
    double peak_excess[movra_modem_internal::MAX_TONES];

    /* transmit gains per logical tone; payload tones only */
    double tx_gains[movra_modem_internal::MAX_TONES];

    /* frame outputs, pointed to by the frame event */
    uint8_t frame_bytes[MOVRA_MODEM_MAX_FRAME_BYTES];
    uint8_t packed_text[MOVRA_MODEM_MAX_PACKED_TEXT];
    uint8_t binary[MOVRA_MODEM_MAX_BINARY];
    char text[MOVRA_MODEM_TEXT_CAPACITY];

    /* callbacks; the event pair is replaced on every receive call */
    movra_modem_status_cb status_cb;
    void *status_user;
    movra_modem_progress_cb progress_cb;
    void *progress_user;
    movra_modem_event_cb event_cb;
    void *event_user;

    /* level and squelch */
    movra_modem_internal::rx_squelch_t squelch;

    /* progress */
    uint64_t expected_symbols;
    int last_progress; /* -2 before the first report of a frame, -1 idle */

    /* pilot quality of the locked frame */
    movra_modem_internal::pilot_quality_t pilot;

    /* event bookkeeping of the current squelch opening */
    movra_modem_internal::rx_events_t events;
    uint64_t dropped_while_locked;

    /* samples appended to the ring so far in the current receive call, and all it brings */
    uint64_t call_appended;
    uint64_t call_samples;

    /* set while a receive call runs, so a callback cannot re-enter or free the state */
    int rx_busy;
};

namespace movra_modem_internal {

void ring_consume(movra_modem_t *st, uint64_t n);
void ring_consume_pending(movra_modem_t *st, uint64_t n);
void update_progress(movra_modem_t *st);
void report_progress(movra_modem_t *st, int percent);

} // namespace movra_modem_internal

#endif
