/* Search pass of the streaming receiver: chirp scan, direct sync search and the header step
 * that locks onto a frame; its record of what the search over the ring has found so far. */
#ifndef MOVRA_MODEM_RX_SEARCH_H
#define MOVRA_MODEM_RX_SEARCH_H

#include "demod/chirp_detect.h"
#include "demod/sync_lattice.h"
#include "demod/sync_refine.h"
#include "movra_modem.h"

#include <cstdint>

namespace movra_modem_internal {

/* Ring content needed before any search, in header symbols. */
static const unsigned RX_SEARCH_SYMBOLS = 16;

/* What one search over the ring has found; refers to ring positions, so it is armed afresh
 * (value-initialised) whenever the ring moves. */
struct search_scan_t {
    int armed = 0;
    double candidate_score = -1.0; /* negative: no candidate */
    uint64_t candidate_start = 0;
    double candidate_offset_hz = 0.0;
    double clock_scale = 1.0; /* the candidate's received / nominal symbol length */
    uint64_t sync_resume_pos = 0;
    uint64_t chirp_scan_pos = 0;
    int chirp_candidate = 0;
    double chirp_score = 0.0;
    /* a chirp found at the scan position whose sync is not yet in the ring; kept so the
     * detector does not run again on every receive call while waiting */
    int chirp_pending = 0;
    double chirp_pending_score = 0.0;
    double chirp_pending_offset_hz = 0.0;
    double chirp_pending_rate_scale = 1.0;
    /* Work that may pause for the call's work budget and resume on a later call, on the
     * same samples: the detector run at the scan position, a found chirp's confirmation
     * (refinement, then sync quality) and the candidate's steps up to its header. */
    int chirp_running = 0;
    chirp_run_progress_t chirp_run;
    int confirm_stage = 0;
    double confirm_score = 0.0;
    uint64_t confirm_start = 0;
    double confirm_offset_hz = 0.0;
    double confirm_clock = 1.0;
    double confirm_refined = 0.0;
    int candidate_step = 0;
    sync_refine_progress_t refine;
};

/* The search's record in the state: the scan, the per-call work counters and the work
 * buffers, which outlive every re-arm (the detector's scratch until destroy). */
struct rx_search_t {
    search_scan_t scan;
    int chirp_scans; /* detector runs in the current receive call */
    chirp_scratch_t chirp_scratch;
    sync_lattice_t sync_lattice; /* direct-search work kept while the ring stays put */
};

/* Starts the work counters of a receive call. */
void rx_search_begin_call(rx_search_t *search);

/* The ring moved: the next search pass starts afresh. */
inline void rx_search_disarm(rx_search_t *search)
{
    search->scan.armed = 0;
}

/* One search pass over the ring: RX_PASS_AGAIN or RX_PASS_WAIT. */
int rx_search_pass(movra_modem_t *st, movra_modem_event_cb cb, void *user);

/* Drops n samples from the front of the ring while searching, keeping the scan's progress
 * over the samples that stay. */
void rx_search_drop(movra_modem_t *st, uint64_t n);

} // namespace movra_modem_internal

#endif
