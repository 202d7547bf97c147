/* Search pass of the receive state machine: chirp scan, direct sync search, and the header
 * step that either locks onto a frame or skips the failed candidate. */
#include "receive/rx_search.h"


#include "air/air_header.h"
#include "demod/header_demod.h"
#include "demod/sync_lattice.h"
#include "demod/sync_search.h"
#include "dsp/numeric.h"
#include "offline/acquisition.h"
#include "receive/events.h"
#include "receive/frame_track.h"
#include "receive/modem_state.h"

namespace movra_modem_internal {

namespace {

/* Symbols of ring content after a candidate's start before its header is read. */
static const unsigned HEADER_WAIT_SYMBOLS = 44;
/* Before refining a direct candidate: the header at the longest clock scale from a start
 * the refinement may move by one symbol, so the header is in the ring whatever it finds. */
static const unsigned REFINE_HEADER_WAIT_SYMBOLS = 46;
/* Sync symbols the refinement may need beyond the start: 16 at the longest clock scale,
 * plus the one-symbol timing search. */
static const unsigned REFINE_WAIT_SYMBOLS = 18;
/* Chirp scans a receive call may run beyond one per scan step of the samples it brought:
 * a backlog left by a ring drop is worked off over the following calls instead of in one
 * long call, while the scan still gains on the incoming audio. The allowance is counted in
 * work, not time, so what is received never depends on the machine: this many scans at
 * 12000 Hz (a 65536-point detector) per 100 ms of audio the call brings, fewer at rates
 * whose detector is larger, and at least one. */
static const uint64_t CHIRP_SCAN_CATCH_UP = 4;
static const uint64_t CATCH_UP_PER_MS = 100;
static const uint64_t REFERENCE_FFT_SIZE = 65536;
/* Header-symbol windows the direct search may measure ahead per 100 ms of audio, beyond one
 * per symbol the call brought, while the chirp scan holds the search back. */
static const uint64_t WINDOW_CATCH_UP = 8;

struct search_ctx {
    movra_modem_t *st;
    movra_modem_event_cb cb;
    void *user;
    uint64_t header_len; /* L */
    uint64_t chirp_len;
    uint64_t scan_step;
    uint64_t catch_up_span; /* samples of audio that earn the catch-up allowances once */
};

static uint64_t ceil_div(uint64_t a, uint64_t b)
{
    return b ? (a + b - 1) / b : 0;
}

/* Work of one detector run, in butterflies of its FFT: n log2 n. */
static uint64_t detector_work(uint64_t chirp_len)
{
    uint64_t n = 1, bits = 0;
    while (n < chirp_len) {
        n <<= 1;
        ++bits;
    }
    return n * bits;
}

static void arm_search(rx_search_t *search)
{
    search->scan = search_scan_t{};
    search->scan.armed = 1;
    sync_lattice_clear(&search->sync_lattice);
}

static size_t scaled_symbol(const search_ctx &cx, double clock_scale)
{
    return (size_t)round_half_up((double)cx.header_len * clock_scale);
}

static double candidate_quality(const search_ctx &cx)
{
    movra_modem_t *st = cx.st;
    search_scan_t *scan = &st->search.scan;
    return sync_quality(st->ring, st->ring_fill, st->sample_rate, scan->candidate_start,
                        scaled_symbol(cx, scan->clock_scale), scan->candidate_offset_hz,
                        1.0 / scan->clock_scale);
}

/* The header of a candidate is in the ring when 44 nominal symbols and the scaled header
 * follow its start. */
static bool header_in_ring(const search_ctx &cx)
{
    movra_modem_t *st = cx.st;
    search_scan_t *scan = &st->search.scan;
    double need = (double)cx.header_len * HEADER_WAIT_SYMBOLS;
    double scaled = (double)HEADER_SYMBOLS * (double)cx.header_len * scan->clock_scale + 1.0;
    double start = (double)scan->candidate_start;
    return start + need <= (double)st->ring_fill && start + scaled <= (double)st->ring_fill;
}

/* Whether this receive call may still run the chirp detector: enough scans to keep pace
 * with the samples of the call, plus some to catch up. A call that brings half a ring or
 * more is not bounded: it may drop the older half of the ring before it returns, and the
 * scan must reach every frame that the drop keeps before the next drop, which such calls
 * bring on faster than a bounded scan works off the rescan after a drop. */
static bool chirp_scan_allowed(const search_ctx &cx)
{
    const movra_modem_t *st = cx.st;
    if (st->call_samples >= st->ring_capacity / 2)
        return true;
    uint64_t pace = ceil_div(st->call_appended, cx.scan_step);
    uint64_t reference = REFERENCE_FFT_SIZE * 16; /* the 12000 Hz detector's work */
    uint64_t catch_up = ceil_div(CHIRP_SCAN_CATCH_UP * st->call_appended * reference,
                                 cx.catch_up_span * detector_work(cx.chirp_len));
    return (uint64_t)st->search.chirp_scans < pace + catch_up;
}

/* While the chirp scan catches up, the direct search waits; its windows are measured
 * meanwhile, a few per call, so that it does not measure them all when it runs. */
static void measure_windows_ahead(const search_ctx &cx)
{
    movra_modem_t *st = cx.st;
    search_scan_t *scan = &st->search.scan;
    sync_lattice_t *lattice = &st->search.sync_lattice;
    uint64_t budget = ceil_div(st->call_appended, cx.header_len) +
                      ceil_div(WINDOW_CATCH_UP * st->call_appended, cx.catch_up_span);
    if (lattice->windows_this_call >= budget)
        return;
    size_t measured = sync_lattice_measure_ahead(st->ring, st->ring_fill, st->sample_rate,
                                                 cx.header_len, scan->sync_resume_pos,
                                                 budget - lattice->windows_this_call, lattice);
    lattice->windows_this_call += measured;
    /* Bounded by the count above, never paused; the work still counts against the call. */
    st->rx_work_left -= (int64_t)(measured * 2 * SYNC_COARSE_OFFSETS * cx.header_len);
}

/* Takes `cost` from the call's work when any is left, else pauses the call: the step runs
 * on a later call instead, on the same samples. */
static bool take_work(const search_ctx &cx, int64_t cost)
{
    movra_modem_t *st = cx.st;
    if (st->rx_work_left <= 0) {
        st->rx_paused = 1;
        return false;
    }
    st->rx_work_left -= cost;
    return true;
}

/* Work of measuring every header tone over the 16 sync symbols, and over the header. */
static int64_t quality_work(const search_ctx &cx)
{
    return (int64_t)(SYNC_SYMBOLS * movra_modem_band_tone_count(0) * cx.header_len);
}

static int64_t header_work(const search_ctx &cx)
{
    return (int64_t)(HEADER_SYMBOLS * movra_modem_band_tone_count(0) * cx.header_len);
}

/* Stepping to the sync pattern: a few correlations of the 16 sync symbols. */
static int64_t pattern_work(const search_ctx &cx)
{
    return (int64_t)(4 * SYNC_SYMBOLS * cx.header_len);
}

/* The detector's score at the scan position: a chirp waiting for its sync, or a detector
 * run (started when the call may run one, resumed when it paused). RX_PASS_WAIT when the
 * call has used its scans or its work. */
static int score_scan_position(const search_ctx &cx, double *score, double *offset,
                               double *rate_scale)
{
    movra_modem_t *st = cx.st;
    search_scan_t *scan = &st->search.scan;
    if (scan->chirp_pending) {
        *score = scan->chirp_pending_score;
        *offset = scan->chirp_pending_offset_hz;
        *rate_scale = scan->chirp_pending_rate_scale;
        return RX_PASS_AGAIN;
    }
    if (!scan->chirp_running) {
        if (!chirp_scan_allowed(cx))
            return RX_PASS_WAIT;
        st->search.chirp_scans += 1;
        scan->chirp_run = chirp_run_progress_t{};
        scan->chirp_running = 1;
    }
    if (!detect_chirp_at_least_resume(st->ring, st->ring_fill, st->sample_rate,
                                      scan->chirp_scan_pos, CHIRP_CANDIDATE_DB,
                                      &st->rx_work_left, &scan->chirp_run,
                                      &st->search.chirp_scratch, score, offset, rate_scale)) {
        st->rx_paused = 1;
        return RX_PASS_WAIT;
    }
    scan->chirp_running = 0;
    return RX_PASS_AGAIN;
}

enum confirm_stage { CONFIRM_NONE = 0, CONFIRM_REFINE, CONFIRM_QUALITY };

/* Refines a found chirp's start, offset and clock, then measures its sync quality; the
 * chirp becomes the candidate when the quality is measurable. RX_PASS_WAIT when paused. */
static int confirm_chirp(const search_ctx &cx)
{
    movra_modem_t *st = cx.st;
    search_scan_t *scan = &st->search.scan;
    if (scan->confirm_stage == CONFIRM_REFINE) {
        size_t start = (size_t)scan->confirm_start;
        if (!refine_sync_resume(st->ring, st->ring_fill, st->sample_rate, cx.header_len,
                                &st->rx_work_left, &scan->refine, &start,
                                &scan->confirm_offset_hz, &scan->confirm_refined,
                                &scan->confirm_clock)) {
            st->rx_paused = 1;
            return RX_PASS_WAIT;
        }
        scan->confirm_start = start;
        scan->confirm_stage = CONFIRM_QUALITY;
    }
    if (!take_work(cx, quality_work(cx)))
        return RX_PASS_WAIT;
    scan->confirm_stage = CONFIRM_NONE;
    double clock = scan->confirm_clock, offset = scan->confirm_offset_hz;
    double quality = sync_quality(st->ring, st->ring_fill, st->sample_rate,
                                  (size_t)scan->confirm_start, scaled_symbol(cx, clock), offset,
                                  1.0 / clock);
    if (quality < 0.0) {
        scan->chirp_scan_pos += cx.scan_step;
        return RX_PASS_AGAIN;
    }
    scan->candidate_start = scan->confirm_start;
    scan->candidate_offset_hz = offset;
    scan->clock_scale = clock;
    scan->candidate_score = 1.0;
    scan->chirp_candidate = 1;
    scan->chirp_score = scan->confirm_score;
    scan->candidate_step = 0;
    events_preamble_found(&st->events, cx.cb, cx.user, offset, scan->candidate_start);
    return RX_PASS_AGAIN;
}

/* Scans for the preamble chirp from the scan position. Returns RX_PASS_WAIT when a chirp
 * was found whose sync is not yet in the ring, or when this call has used its scans or its
 * work (the scan carries over to the next call), else RX_PASS_AGAIN (with or without a
 * candidate). */
static int chirp_scan(const search_ctx &cx)
{
    movra_modem_t *st = cx.st;
    search_scan_t *scan = &st->search.scan;
    while (!scan->chirp_candidate && cx.scan_step > 0 &&
           scan->chirp_scan_pos + cx.chirp_len <= st->ring_fill) {
        if (scan->confirm_stage == CONFIRM_NONE) {
            double offset = 0.0, rate_scale = 1.0, score = -1.0;
            if (score_scan_position(cx, &score, &offset, &rate_scale) == RX_PASS_WAIT)
                return RX_PASS_WAIT;
            if (score < CHIRP_CANDIDATE_DB || !(rate_scale > 0.0)) {
                scan->chirp_scan_pos += cx.scan_step;
                continue;
            }
            size_t start = scan->chirp_scan_pos +
                           (size_t)round_half_up((double)cx.chirp_len / rate_scale);
            if ((double)start + (double)REFINE_WAIT_SYMBOLS * (double)cx.header_len >
                (double)st->ring_fill) {
                scan->chirp_pending = 1;
                scan->chirp_pending_score = score;
                scan->chirp_pending_offset_hz = offset;
                scan->chirp_pending_rate_scale = rate_scale;
                return RX_PASS_WAIT;
            }
            scan->chirp_pending = 0;
            scan->confirm_stage = CONFIRM_REFINE;
            scan->confirm_score = score;
            scan->confirm_start = start;
            scan->confirm_offset_hz = offset;
            scan->confirm_clock = 1.0 / rate_scale;
            scan->confirm_refined = 0.0;
            scan->refine = sync_refine_progress_t{};
        }
        if (confirm_chirp(cx) == RX_PASS_WAIT)
            return RX_PASS_WAIT;
    }
    return RX_PASS_AGAIN;
}

/* Gives up on a weak direct candidate: waits when the search has covered the ring, else
 * drops what it covered. */
static int reject_direct(const search_ctx &cx)
{
    movra_modem_t *st = cx.st;
    search_scan_t *scan = &st->search.scan;
    if (scan->sync_resume_pos >= st->ring_fill)
        return RX_PASS_WAIT;
    ring_consume(st, scan->sync_resume_pos);
    return RX_PASS_AGAIN;
}

/* Reads the header of the current candidate and locks on, or skips the candidate. */
static int header_step(const search_ctx &cx)
{
    movra_modem_t *st = cx.st;
    search_scan_t *scan = &st->search.scan;
    if (!take_work(cx, header_work(cx)))
        return RX_PASS_WAIT;
    /* Whatever comes of it, the next pass over this candidate starts from its first step. */
    scan->candidate_step = 0;
    uint8_t mode[4] = {0, 0, 0, 0};
    size_t frame_len = 0;
    double symbol_len = (double)cx.header_len * scan->clock_scale;
    uint8_t own[HEADER_SYMBOLS];
    int rc = demod_header_keeping_copies(st->ring, st->ring_fill, st->sample_rate,
                                         scan->candidate_start, symbol_len,
                                         scan->candidate_offset_hz, 1.0 / scan->clock_scale,
                                         st->symbols.raw, own, nullptr);
    if (rc == MOVRA_MODEM_ENOROOM)
        return RX_PASS_WAIT;
    /* The chirp and the sync pattern tell the clock scales apart poorly, so a candidate now
     * and then comes with a wrong one; a read at a clock other than nominal must also agree
     * copy by copy, or a lucky CRC-8 locks on a wrong mode and the real frame is lost. */
    bool accepted = rc == MOVRA_MODEM_OK && header_accept(st->symbols.raw, mode, &frame_len) &&
                    (scan->clock_scale == 1.0 || header_copies_agree(st->symbols.raw, own));
    if (!accepted) {
        /* A chirp is first seen up to 375 ms early, where its time shift reads as a frequency
         * offset and the refinement can settle two sync symbols off; the scan tries the same
         * preamble again 250 ms later, so only a direct candidate's failure (or the time-out)
         * reports a signal without a header. */
        if (!scan->chirp_candidate && st->squelch.state.open)
            events_no_header(&st->events, cx.cb, cx.user, scan->candidate_offset_hz,
                             scan->candidate_start);
        if (scan->chirp_candidate)
            ring_consume(st, scan->chirp_scan_pos + cx.scan_step);
        else
            ring_consume(st, (uint64_t)round_half_up((double)HEADER_SYMBOLS * symbol_len) +
                                 scan->candidate_start);
        return RX_PASS_AGAIN;
    }
    uint64_t start = scan->candidate_start;
    double offset = scan->candidate_offset_hz;
    emit_header_event(cx.cb, cx.user, offset, start, mode);
    restart_open_clock(st, 0);
    ring_consume(st, start);
    rx_lock(st, mode, frame_len, offset, scan->clock_scale);
    return RX_PASS_AGAIN;
}

/* Steps of a candidate's pass that may pause for work; the pass resumes at the step it
 * reached, and any other ending starts the next pass from the first. */
enum candidate_step {
    CHIRP_STEP_PATTERN = 0,
    CHIRP_STEP_QUALITY,
    CHIRP_STEP_HEADER,
    DIRECT_STEP_SEARCH = 0,
    DIRECT_STEP_QUALITY,
    DIRECT_STEP_REFINE,
    DIRECT_STEP_CHECK,
    DIRECT_STEP_HEADER
};

static int chirp_candidate_step(const search_ctx &cx)
{
    movra_modem_t *st = cx.st;
    search_scan_t *scan = &st->search.scan;
    if (scan->candidate_step == CHIRP_STEP_PATTERN) {
        if (!header_in_ring(cx))
            return RX_PASS_WAIT;
        if (!take_work(cx, pattern_work(cx)))
            return RX_PASS_WAIT;
        /* A chirp seen early can leave the start whole sync periods before the pattern,
         * where a header read with its repeated fields shifted by one copy can still pass
         * its check. */
        size_t start = scan->candidate_start;
        step_to_sync_pattern(st->ring, st->ring_fill, st->sample_rate,
                             scaled_symbol(cx, scan->clock_scale), scan->candidate_offset_hz,
                             1.0 / scan->clock_scale, &start);
        scan->candidate_start = start;
        if (!header_in_ring(cx))
            return RX_PASS_WAIT;
        scan->candidate_step = CHIRP_STEP_QUALITY;
    }
    if (scan->candidate_step == CHIRP_STEP_QUALITY) {
        if (scan->chirp_score < CHIRP_TRUSTED_DB) {
            if (!take_work(cx, quality_work(cx)))
                return RX_PASS_WAIT;
            if (candidate_quality(cx) < SYNC_QUALITY_GOOD_DB) {
                scan->candidate_step = CHIRP_STEP_PATTERN;
                scan->chirp_candidate = 0;
                scan->chirp_scan_pos += cx.chirp_len;
                return RX_PASS_AGAIN;
            }
        }
        scan->candidate_step = CHIRP_STEP_HEADER;
    }
    return header_step(cx);
}

/* The direct search over the ring's whole-symbol positions, its windows measured under the
 * call's work first; RX_PASS_AGAIN with a candidate to check. */
static int direct_search(const search_ctx &cx)
{
    movra_modem_t *st = cx.st;
    search_scan_t *scan = &st->search.scan;
    if (!sync_lattice_measure_for_search(st->ring, st->ring_fill, st->sample_rate, cx.header_len,
                                         scan->sync_resume_pos, &st->rx_work_left,
                                         &st->search.sync_lattice)) {
        st->rx_paused = 1;
        return RX_PASS_WAIT;
    }
    size_t best_pos = scan->candidate_start;
    coarse_sync_search_cached(st->ring, st->ring_fill, st->sample_rate, cx.header_len,
                              scan->sync_resume_pos, &scan->candidate_score, &best_pos,
                              &scan->candidate_offset_hz, &st->search.sync_lattice);
    scan->candidate_start = best_pos;
    uint64_t searched = RX_SEARCH_SYMBOLS * cx.header_len;
    scan->sync_resume_pos = ((st->ring_fill - searched) / cx.header_len) * cx.header_len +
                          cx.header_len;
    if (scan->candidate_score < 0.0)
        return RX_PASS_WAIT;
    scan->clock_scale = 1.0;
    return RX_PASS_AGAIN;
}

static int direct_search_step(const search_ctx &cx)
{
    movra_modem_t *st = cx.st;
    search_scan_t *scan = &st->search.scan;
    if (scan->candidate_step == DIRECT_STEP_SEARCH) {
        if (direct_search(cx) == RX_PASS_WAIT)
            return RX_PASS_WAIT;
        scan->candidate_step = DIRECT_STEP_QUALITY;
    }
    if (scan->candidate_step == DIRECT_STEP_QUALITY) {
        if (!take_work(cx, quality_work(cx)))
            return RX_PASS_WAIT;
        scan->candidate_step = DIRECT_STEP_SEARCH;
        if (sync_quality_cached(st->ring, st->ring_fill, st->sample_rate, scan->candidate_start,
                                cx.header_len, scan->candidate_offset_hz, 1.0,
                                &st->search.sync_lattice) < 0.0)
            return reject_direct(cx);
        if ((double)scan->candidate_start +
                (double)REFINE_HEADER_WAIT_SYMBOLS * (double)cx.header_len >
            (double)st->ring_fill)
            return RX_PASS_WAIT;
        scan->refine = sync_refine_progress_t{};
        scan->candidate_step = DIRECT_STEP_REFINE;
    }
    if (scan->candidate_step == DIRECT_STEP_REFINE) {
        size_t start = scan->candidate_start;
        double clock = 1.0;
        if (!refine_sync_resume(st->ring, st->ring_fill, st->sample_rate, cx.header_len,
                                &st->rx_work_left, &scan->refine, &start,
                                &scan->candidate_offset_hz, &scan->candidate_score, &clock)) {
            st->rx_paused = 1;
            return RX_PASS_WAIT;
        }
        scan->candidate_start = start;
        scan->clock_scale = clock;
        scan->candidate_step = DIRECT_STEP_CHECK;
    }
    if (scan->candidate_step == DIRECT_STEP_CHECK) {
        if (!take_work(cx, quality_work(cx)))
            return RX_PASS_WAIT;
        scan->candidate_step = DIRECT_STEP_SEARCH;
        if (candidate_quality(cx) < SYNC_QUALITY_GOOD_DB) {
            scan->clock_scale = 1.0;
            return reject_direct(cx);
        }
        if (!header_in_ring(cx))
            return RX_PASS_WAIT;
        events_sync_found(&st->events);
        scan->candidate_step = DIRECT_STEP_HEADER;
    }
    return header_step(cx);
}

} // namespace

void rx_search_begin_call(rx_search_t *search)
{
    search->chirp_scans = 0;
    search->sync_lattice.windows_this_call = 0;
}

void rx_search_drop(movra_modem_t *st, uint64_t n)
{
    search_scan_t *scan = &st->search.scan;
    int armed = scan->armed;
    ring_consume(st, n);
    /* What was scanned in the kept part stays scanned: scanning it again could not finish
     * when the audio ends with the call that dropped, and a frame in the kept half would go
     * unreported. A search whose scan position or candidate lay in the dropped part starts
     * afresh. */
    bool candidate = scan->chirp_candidate || scan->candidate_score >= 0.0;
    bool in_flight = scan->chirp_running || scan->confirm_stage != 0 || scan->candidate_step != 0;
    if (!armed || in_flight || scan->chirp_scan_pos < n ||
        (candidate && scan->candidate_start < n))
        return;
    scan->armed = 1;
    /* The direct search's measured windows refer to the old positions. */
    sync_lattice_clear(&st->search.sync_lattice);
    scan->chirp_scan_pos -= n;
    scan->sync_resume_pos = scan->sync_resume_pos > n ? scan->sync_resume_pos - n : 0;
    if (candidate)
        scan->candidate_start -= n;
}

int rx_search_pass(movra_modem_t *st, movra_modem_event_cb cb, void *user)
{
    search_scan_t *scan = &st->search.scan;
    search_ctx cx;
    cx.st = st;
    cx.cb = cb;
    cx.user = user;
    cx.header_len = rx_header_symbol_samples(st);
    cx.chirp_len = preamble_samples(st->sample_rate);
    cx.scan_step = samples_for_ms(st->sample_rate, CHIRP_SCAN_STEP_MS);
    cx.catch_up_span = samples_for_ms(st->sample_rate, CATCH_UP_PER_MS);
    if (cx.catch_up_span == 0)
        cx.catch_up_span = 1;

    if (!scan->armed)
        arm_search(&st->search);
    if (!scan->chirp_candidate && chirp_scan(cx) == RX_PASS_WAIT) {
        /* A paused scan measures ahead once it has done the call's scans. */
        if (!st->rx_paused)
            measure_windows_ahead(cx);
        return RX_PASS_WAIT;
    }
    if (scan->chirp_candidate)
        return chirp_candidate_step(cx);
    return direct_search_step(cx);
}

} // namespace movra_modem_internal
