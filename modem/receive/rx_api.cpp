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

/* Work (tone-samples) a receive call may do on the steps that run once per candidate or per
 * frame: the search's detector runs, refinements and header reads, a locked frame's fine
 * timing and the demodulation that catches up after it. A step that finds the work used up
 * waits for a later call. Counted in work, not time, so where the work pauses never depends
 * on the machine; and the calls are processed as if alone, so it never changes what is
 * received. A call gets this much per sample it brings, but never less than a call of the
 * same duration gets at the reference rate: at lower rates the per-sample figure is a small
 * share of the audio's time, too little for the search to catch up after a frame at the pace
 * its scan allowance sets, and events would come late. */
static const int64_t WORK_PER_SAMPLE = 16000;
static const uint64_t WORK_REFERENCE_RATE = 24000;
static const int64_t UNBOUNDED_WORK = INT64_MAX;
/* Waiting calls one call may start, in samples per sample it brings: each brings its own
 * search work, so the backlog is worked off at one extra call per call. */
static const uint64_t CALLS_STARTED_PER_CALL = 2;

/* Work a receive call of `count` samples may spend (count is below half a ring, so the
 * product stays far within range). */
static int64_t call_work(const movra_modem_t *st, uint64_t count)
{
    uint64_t rate = st->sample_rate;
    uint64_t samples = rate > 0 && rate < WORK_REFERENCE_RATE ? count * WORK_REFERENCE_RATE / rate
                                                                : count;
    return (int64_t)samples * WORK_PER_SAMPLE;
}

static void append_samples(movra_modem_t *st, const float *samples, uint64_t n)
{
    float *dst = st->ring + st->ring_fill;
    for (uint64_t i = 0; i < n; ++i)
        dst[i] = clean_sample(samples[i]);
    st->ring_fill += n;
    st->call_appended += n;
}

/* Stores a call's samples after those already waiting; the ring has room for them. */
static void store_backlog(movra_modem_t *st, const float *samples, uint64_t n)
{
    float *dst = st->ring + st->ring_fill + st->backlog.samples;
    for (uint64_t i = 0; i < n; ++i)
        dst[i] = clean_sample(samples[i]);
    st->backlog.samples += n;
    unsigned tail = (st->backlog.head + st->backlog.count) % RX_BACKLOG_CALLS;
    st->backlog.calls[tail] = n;
    st->backlog.count += 1;
}

static void begin_call(movra_modem_t *st, uint64_t count)
{
    rx_search_begin_call(&st->search);
    st->call_appended = 0;
    st->call_samples = count;
}

static void pop_backlog_call(movra_modem_t *st)
{
    st->backlog.head = (st->backlog.head + 1) % RX_BACKLOG_CALLS;
    st->backlog.count -= 1;
    st->backlog.open = 0;
}

static bool may_start_call(const movra_modem_t *st, uint64_t n, uint64_t started,
                           uint64_t allowance)
{
    if (allowance == 0)
        return false;
    if (started == 0)
        return true;
    return st->rx_work_left > 0 && started + n <= allowance;
}

/* Processes the waiting calls in order while the work lasts, starting calls of at most
 * `allowance` samples (but at least the first, unless it is zero); each one's samples join the ring in one
 * piece, as the ring had room for them when they came. */
static int process_backlog(movra_modem_t *st, movra_modem_event_cb cb, void *user,
                           uint64_t allowance)
{
    uint64_t started = 0;
    while (st->backlog.count > 0) {
        uint64_t n = st->backlog.calls[st->backlog.head];
        if (!st->backlog.open) {
            if (n > 0 && !may_start_call(st, n, started, allowance))
                return MOVRA_MODEM_OK;
            started += n;
            begin_call(st, n);
            st->ring_fill += n;
            st->backlog.samples -= n;
            st->call_appended += n;
            st->backlog.open = 1;
        }
        st->rx_paused = 0;
        if (n > 0) {
            int rc = rx_process(st, cb, user);
            if (rc != MOVRA_MODEM_OK) {
                pop_backlog_call(st);
                return rc;
            }
            if (st->rx_paused)
                return MOVRA_MODEM_OK;
        }
        rx_status_update(st, n);
        pop_backlog_call(st);
    }
    return MOVRA_MODEM_OK;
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

/* A call whose samples do not fit beside the ring's content, processed at once with no
 * bound on its work: the ring makes room as it fills. */
static int process_whole_call(movra_modem_t *st, const float *samples, uint64_t count,
                              movra_modem_event_cb cb, void *user)
{
    begin_call(st, count);
    st->rx_work_left = UNBOUNDED_WORK;
    st->rx_paused = 0;
    uint64_t remaining = count;
    const float *next = samples;
    while (remaining > 0) {
        uint64_t room = st->ring_capacity - st->ring_fill;
        if (room == 0) {
            int rc = rx_process(st, cb, user);
            if (rc != MOVRA_MODEM_OK)
                return rc;
            make_room(st);
            continue;
        }
        uint64_t take = remaining < room ? remaining : room;
        append_samples(st, next, take);
        next += take;
        remaining -= take;
        int rc = rx_process(st, cb, user);
        if (rc != MOVRA_MODEM_OK)
            return rc;
    }
    rx_status_update(st, count);
    return MOVRA_MODEM_OK;
}

static bool backlog_has_room(const movra_modem_t *st, uint64_t count)
{
    return st->backlog.count < RX_BACKLOG_CALLS &&
           st->ring_fill + st->backlog.samples <= st->ring_capacity &&
           count <= st->ring_capacity - st->ring_fill - st->backlog.samples;
}

static int receive(movra_modem_t *st, const float *samples, uint64_t count,
                   movra_modem_event_cb cb, void *user)
{
    /* A call of half a ring or more may drop samples before it ends: no bound then. */
    st->rx_work_left = count >= st->ring_capacity / 2 ? UNBOUNDED_WORK : call_work(st, count);
    if (!backlog_has_room(st, count)) {
        /* Finish the waiting calls first, whatever their work. */
        st->rx_work_left = UNBOUNDED_WORK;
        int rc = process_backlog(st, cb, user, UINT64_MAX);
        if (rc != MOVRA_MODEM_OK)
            return rc;
        if (!backlog_has_room(st, count))
            return process_whole_call(st, samples, count, cb, user);
    }
    store_backlog(st, samples, count);
    uint64_t allowance = st->rx_work_left == UNBOUNDED_WORK ? UINT64_MAX
                                                             : CALLS_STARTED_PER_CALL * count;
    return process_backlog(st, cb, user, allowance);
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
    int rc = receive(st, samples, count, cb, user);
    end_call(st);
    return rc;
}

int movra_modem_reset_rx(movra_modem_t *modem)
{
    if (!modem || modem->rx_busy)
        return MOVRA_MODEM_EARG;
    /* Everything the receiver found goes; the level, the squelch and its calibration stay,
     * as do the ring's buffer and the search's work buffers. */
    movra_modem_t *st = modem;
    st->ring_fill = 0;
    st->backlog = rx_backlog_t{};
    st->rx_paused = 0;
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
