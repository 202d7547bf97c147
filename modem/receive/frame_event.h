/* The frame event: turns a decoded and unpacked frame into the kind-1 event, with its
 * symbol error ratio and weak-tone count, and drops the frame's samples from the ring. */
#ifndef MOVRA_MODEM_FRAME_EVENT_H
#define MOVRA_MODEM_FRAME_EVENT_H

#include "movra_modem.h"

#include <cstddef>

namespace movra_modem_internal {

/* The frame bytes are in st->frame_bytes; route and message point into them. */
void emit_frame_event(movra_modem_t *st, const uint8_t mode[4], size_t frame_len,
                      double freq_offset_hz, double snr_db, const movra_modem_route_t *route,
                      const movra_modem_message_t *message, movra_modem_event_cb cb, void *user);

/* Fraction of the received payload air symbols that differ from the frame re-encoded as
 * the transmitter sent it; -1 when nothing could be compared. `air_count` receives the
 * rebuilt stream's length (0 when re-encoding failed). */
double measure_symbol_error_ratio(movra_modem_t *st, const uint8_t mode[4], size_t frame_len,
                                  size_t *air_count);

} // namespace movra_modem_internal

#endif
