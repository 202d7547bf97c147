/* Operations on the modem state shared by the receive chain: dropping samples from the front
 * of the receive ring and restarting the open-squelch clock at an event. */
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
    if (n > st->ring_fill)
        n = st->ring_fill;
    uint64_t keep = st->ring_fill - n + st->backlog.samples;
    if (keep > 0)
        std::memmove(st->ring, st->ring + n, (size_t)keep * sizeof(float));
    st->ring_fill -= n;
}

void restart_open_clock(movra_modem_t *st, int64_t origin_to_ring_end)
{
    events_restart_open_clock(&st->events, origin_to_ring_end, st->call_appended,
                              st->sample_rate);
}

} // namespace movra_modem_internal
