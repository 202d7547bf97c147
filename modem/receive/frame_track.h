/* Frame tracking of the streaming receiver: the locked frame, the progress of its payload and
 * its symbol buffers, and the frame's lifecycle shared by the search and payload passes
 * (locking onto a header, planning the frame, starting its payload afresh, giving it up or
 * releasing it once decoded). */
#ifndef MOVRA_MODEM_FRAME_TRACK_H
#define MOVRA_MODEM_FRAME_TRACK_H

#include "air/tone_plan.h"
#include "demod/fine_sync.h"
#include "demod/timing_tracker.h"
#include "fec/soft_bits.h"
#include "movra_modem.h"

#include <cstddef>
#include <cstdint>

namespace movra_modem_internal {

/* Capacities of the per-frame symbol buffers; the longest stream (9565 air symbols) fits. */
static const uint64_t SYMBOL_CAPACITY = 16384;

/* The frame whose header was accepted. Value-initialised: no frame locked. */
struct frame_lock_t {
    int locked = 0;
    double offset_hz = 0.0;
    uint8_t mode[4] = {0, 0, 0, 0};
    uint64_t len = 0;         /* bytes, from the accepted header */
    double clock_scale = 1.0; /* received / nominal symbol length */
    double freq_scale = 1.0;  /* 1 / clock_scale */
};

/* Where the payload of the locked frame stands. Value-initialised at every frame start,
 * and again when fine timing moves the payload's start. */
struct payload_track_t {
    uint64_t symbol_pos = 0;
    timing_tracker_t tracker = {};
    int fine_timing_done = 0;
    fine_sync_progress_t fine_timing; /* the search run so far, over receive calls */
    tracker_retime_t retime;          /* the current pilot pair's re-time, likewise */
    uint64_t raw_count = 0;  /* air symbols in the raw buffer, header included */
    uint64_t data_count = 0; /* data symbols demodulated */
    double ratio_sum = 0.0;
    uint64_t ratio_count = 0;
    uint64_t strip_read = 0;
    uint64_t strip_counter = 0;
    uint64_t stripped_count = 0;
    int pilots_done = 0;
    int pilot_retimed = 0; /* the tracker already re-timed on this block's pilot pair */
    uint64_t dropped_while_locked = 0;
    /* per-tone statistics of the frame: each frame seeds its own noise estimate, as the
     * last frame may have used another band or speed */
    double noise[MAX_TONES] = {};
    int noise_initialised = 0;
    double peak_excess[MAX_TONES] = {};
    /* progress */
    uint64_t expected_symbols = 0;
    int last_progress = -2; /* -2 before the first report of a frame, -1 idle */
};

/* The locked frame's symbols; valid up to the payload's counts, never cleared. */
struct symbol_buffers_t {
    uint8_t raw[SYMBOL_CAPACITY];
    uint8_t stripped[SYMBOL_CAPACITY];
    uint8_t rebuilt[SYMBOL_CAPACITY];
    int8_t soft_bits[SYMBOL_CAPACITY * SOFT_BITS_PER_SYMBOL];
};

/* Samples per header symbol (200 ms) and per payload symbol of the locked frame. */
uint64_t rx_header_symbol_samples(const movra_modem_t *st);
uint64_t rx_payload_symbol_samples(const movra_modem_t *st);

/* Share of a frame's time its FEC kind may go without good pilots. */
double fec_time_factor(unsigned fec);

/* Locks onto an accepted header whose start is at ring position 0. */
void rx_lock(movra_modem_t *st, const uint8_t mode[4], uint64_t frame_len, double offset_hz,
             double clock_scale);
/* Starts the payload of the locked frame afresh at the end of its header. */
void frame_reset(movra_modem_t *st);
/* Expected payload symbols and the gap budget of the locked frame, from its length. */
void rx_plan_frame(movra_modem_t *st);
/* Raises kind 2, drops `drop` samples and unlocks. */
void rx_abandon_frame(movra_modem_t *st, movra_modem_event_cb cb, void *user, uint64_t drop);
/* A frame was decoded: reports 100 and ends its progress. */
void rx_frame_done(movra_modem_t *st);
/* Drops the samples of a decoded frame at `speed` whose rebuilt air stream has `air_count`
 * symbols (0 when unknown: the header only) and unlocks. */
void rx_release_frame(movra_modem_t *st, unsigned speed, size_t air_count);

/* Drops up to n samples that lie before the locked frame's current symbol. */
void ring_consume_pending(movra_modem_t *st, uint64_t n);

/* Reports the payload's progress when it changed: -1 while the length is unknown, else the
 * share of the expected symbols in. */
void update_progress(movra_modem_t *st);
void report_progress(movra_modem_t *st, int percent);

} // namespace movra_modem_internal

#endif
