/* Public receive entries: feeding samples, resetting the receiver, the status and progress
 * callbacks, the squelch controls and the receive-debug snapshot. */
#include "receive/modem_state.h"

#include "receive/events.h"
#include "receive/frame_track.h"
#include "receive/rx_process.h"
#include "receive/rx_search.h"
#include "receive/rx_status.h"
#include "receive/squelch.h"

#include <cmath>
#include <cstring>

namespace movra_modem_internal {

namespace {

/* Largest sample magnitude taken in: far above any real audio level, small enough that no
 * power or level computed from it can overflow. */
static const float SAMPLE_LIMIT = 1000.0f;

static float clean_sample(float x)
{
    if (!std::isfinite(x))
        return 0.0f;
    if (x > SAMPLE_LIMIT)
        return SAMPLE_LIMIT;
    if (x < -SAMPLE_LIMIT)
        return -SAMPLE_LIMIT;
    return x;
}

static void append_samples(movra_modem_t *st, const float *samples, uint64_t n)
{
    float *dst = st->ring + st->ring_fill;
    for (uint64_t i = 0; i < n; ++i)
        dst[i] = clean_sample(samples[i]);
    st->ring_fill += n;
    st->call_appended += n;
}

/* Makes room in a full ring: first what lies before a locked frame's current symbol,
 * then, when that is not enough, the frame itself and the older half of the ring. */
static void make_room(movra_modem_t *st)
{
    if (st->ring_fill < st->ring_capacity)
        return;
    if (st->frame.locked && st->track.symbol_pos > 0)
        ring_consume_pending(st, st->track.symbol_pos);
    if (st->ring_fill < st->ring_capacity)
        return;
    if (st->frame.locked) {
        rx_abandon_frame(st, st->event_cb, st->event_user, 0);
        ring_consume(st, st->ring_capacity / 2);
        return;
    }
    rx_search_drop(st, st->ring_capacity / 2);
}

static void end_call(movra_modem_t *st)
{
    st->event_cb = nullptr;
    st->event_user = nullptr;
    st->rx_busy = 0;
}

} // namespace

} // namespace movra_modem_internal

using namespace movra_modem_internal;

int movra_modem_feed_rx(movra_modem_t *modem, const float *samples, size_t count,
                        movra_modem_event_cb cb, void *user)
{
    if (!modem || (!samples && count > 0) || modem->rx_busy)
        return MOVRA_MODEM_EARG;
    movra_modem_t *st = modem;
    st->rx_busy = 1;
    st->event_cb = cb;
    st->event_user = user;
    rx_search_begin_call(&st->search);
    st->call_appended = 0;
    st->call_samples = count;

    uint64_t remaining = count;
    const float *next = samples;
    while (remaining > 0) {
        uint64_t room = st->ring_capacity - st->ring_fill;
        if (room == 0) {
            int rc = rx_process(st, cb, user);
            if (rc != MOVRA_MODEM_OK) {
                end_call(st);
                return rc;
            }
            make_room(st);
            continue;
        }
        uint64_t take = remaining < room ? remaining : room;
        append_samples(st, next, take);
        next += take;
        remaining -= take;
        int rc = rx_process(st, cb, user);
        if (rc != MOVRA_MODEM_OK) {
            end_call(st);
            return rc;
        }
    }
    rx_status_update(st, count);
    end_call(st);
    return MOVRA_MODEM_OK;
}

int movra_modem_reset_rx(movra_modem_t *modem)
{
    if (!modem || modem->rx_busy)
        return MOVRA_MODEM_EARG;
    /* Everything the receiver found goes; the level, the squelch and its calibration stay,
     * as do the ring's buffer and the search's work buffers. */
    movra_modem_t *st = modem;
    st->ring_fill = 0;
    st->search.scan = search_scan_t{};
    st->frame = frame_lock_t{};
    st->track = payload_track_t{};
    st->pilot = pilot_quality_t{};
    st->events = rx_events_t{};
    return MOVRA_MODEM_OK;
}

void movra_modem_set_status_callback(movra_modem_t *modem, movra_modem_status_cb cb, void *user)
{
    if (!modem)
        return;
    modem->status_cb = cb;
    modem->status_user = user;
}

void movra_modem_set_progress_callback(movra_modem_t *modem, movra_modem_progress_cb cb,
                                       void *user)
{
    if (!modem)
        return;
    modem->progress_cb = cb;
    modem->progress_user = user;
}

void movra_modem_get_rx_debug(const movra_modem_t *modem, movra_modem_rx_debug_t *out)
{
    if (!out)
        return;
    std::memset(out, 0, sizeof *out);
    if (!modem)
        return;
    const movra_modem_t *st = modem;
    out->locked = st->frame.locked;
    out->progress = st->track.last_progress;
    out->seen = st->pilot.seen;
    out->miss = st->pilot.miss;
    out->never = st->pilot.never;
    out->strong = st->pilot.strong;
    out->pilot_checks = st->pilot.checks;
    out->margin_db = st->pilot.margin_db;
    out->gap_ms = st->pilot.gap_elapsed_ms;
    out->gap_budget_ms = st->pilot.gap_budget_ms;
    out->acq = st->events.preamble_event_sent;
    out->rej = st->events.no_header_event_sent;
    /* Right after an event the clock may still be counting up to the frame's end. */
    out->open_s = st->events.squelch_open_s > 0.0 ? st->events.squelch_open_s : 0.0;
    out->raw_symbols = st->track.raw_count;
    out->payload_symbols = st->track.stripped_count;
    out->expected_symbols = st->track.expected_symbols;
    out->ring_fill = st->ring_fill;
    out->chirp_scans = st->search.chirp_scans;
    out->sync_resume_pos = st->search.scan.sync_resume_pos;
    out->chirp_scan_pos = st->search.scan.chirp_scan_pos;
    out->search_armed = st->search.scan.armed;
}

void movra_modem_set_squelch_trim_db(movra_modem_t *modem, double trim_db)
{
    if (modem && std::isfinite(trim_db))
        modem->squelch.trim_db = trim_db;
}

int movra_modem_get_squelch_state(const movra_modem_t *modem, double *floor_db, double *level_db,
                                  int *locked)
{
    if (!modem)
        return 0;
    return squelch_report(&modem->squelch.state, &modem->squelch.level, floor_db, level_db, locked);
}

void movra_modem_set_squelch_floor(movra_modem_t *modem, double floor_db)
{
    if (modem)
        squelch_set_floor(&modem->squelch.state, floor_db, 1);
}

void movra_modem_calibrate_squelch(movra_modem_t *modem)
{
    if (modem)
        squelch_calibrate(&modem->squelch.state, &modem->squelch.level);
}

void movra_modem_reset_squelch_calibration(movra_modem_t *modem)
{
    if (modem)
        squelch_reset_calibration(&modem->squelch.state);
}
