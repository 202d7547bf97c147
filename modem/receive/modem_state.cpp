/* Operations on the modem state shared by the receive chain: dropping samples from the front
 * of the receive ring and reporting payload progress. */
#include "receive/modem_state.h"

#include <cstring>

namespace movra_modem_internal {

void ring_consume(movra_modem_t *st, uint64_t n)
{
    if (!st)
        return;
    /* Whatever was searched refers to old positions; the next pass starts afresh. */
    rx_search_disarm(&st->search);
    if (n == 0)
        return;
    if (n >= st->ring_fill) {
        st->ring_fill = 0;
        return;
    }
    uint64_t keep = st->ring_fill - n;
    std::memmove(st->ring, st->ring + n, (size_t)keep * sizeof(float));
    st->ring_fill = keep;
}

void ring_consume_pending(movra_modem_t *st, uint64_t n)
{
    if (!st)
        return;
    uint64_t drop = n;
    if (st->ring_fill < drop)
        drop = st->ring_fill;
    if (st->symbol_pos < drop)
        drop = st->symbol_pos;
    if (drop == 0)
        return;
    ring_consume(st, drop);
    st->symbol_pos -= drop;
    /* The tracker's last re-time point moves too, or the next measured symbol length
     * would include the dropped samples. */
    st->tracker.position -= (double)drop;
    st->tracker.last_retime_position -= (double)drop;
    st->dropped_while_locked += drop;
}

void report_progress(movra_modem_t *st, int percent)
{
    if (st && st->progress_cb)
        st->progress_cb(st->progress_user, percent);
}

void update_progress(movra_modem_t *st)
{
    if (!st || !st->progress_cb)
        return;
    int percent = -1;
    if (st->expected_symbols > 0) {
        if (st->stripped_count >= st->expected_symbols)
            percent = 100;
        else
            percent = (int)(st->stripped_count * 100 / st->expected_symbols);
    }
    if (percent == st->last_progress)
        return;
    st->last_progress = percent;
    report_progress(st, percent);
}

} // namespace movra_modem_internal
