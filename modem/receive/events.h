/* Configuration defaults and the emitters of the receiver's simple events (kinds 0, 2, 3, 4). */
#ifndef MOVRA_MODEM_EVENTS_H
#define MOVRA_MODEM_EVENTS_H

#include "movra_modem.h"

namespace movra_modem_internal {

void config_defaults(movra_modem_config_t *out);

void emit_header_event(movra_modem_event_cb cb, void *user, double freq_offset_hz,
                       uint64_t sample_pos, const uint8_t mode[4]);
void emit_failed_event(movra_modem_event_cb cb, void *user, double freq_offset_hz,
                       uint64_t sample_pos, const uint8_t mode[4]);
void emit_preamble_event(movra_modem_event_cb cb, void *user, double freq_offset_hz,
                         uint64_t sample_pos);
void emit_no_header_event(movra_modem_event_cb cb, void *user, double freq_offset_hz,
                          uint64_t sample_pos);

} // namespace movra_modem_internal

#endif
