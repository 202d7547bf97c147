/* The receive state machine's outer loop: the search pass until a header locks a frame,
 * then the payload pass until the frame is decoded or given up. */
#include "receive/rx_process.h"

#include "receive/frame_track.h"
#include "receive/modem_state.h"
#include "receive/rx_payload.h"
#include "receive/rx_search.h"

namespace movra_modem_internal {

int rx_process(movra_modem_t *st, movra_modem_event_cb cb, void *user)
{
    uint64_t header_len = rx_header_symbol_samples(st);
    if (header_len == 0)
        return MOVRA_MODEM_EARG;
    for (;;) {
        int result;
        if (st->frame.locked) {
            if (rx_payload_symbol_samples(st) == 0)
                return MOVRA_MODEM_EARG;
            result = rx_payload_pass(st, cb, user);
        } else {
            if (st->ring_fill < RX_SEARCH_SYMBOLS * header_len)
                return MOVRA_MODEM_OK;
            result = rx_search_pass(st, cb, user);
        }
        /* A pass that used up the call's work resumes on the next call. */
        if (result == RX_PASS_WAIT || st->rx_paused)
            return MOVRA_MODEM_OK;
    }
}

} // namespace movra_modem_internal
