/* Builds the receiver's simple events zero-filled and hands them to the caller's callback. */
#include "receive/events.h"

#include <cstring>

namespace movra_modem_internal {

namespace {

void emit_simple(movra_modem_event_cb cb, void *user, int kind, double freq_offset_hz,
                 uint64_t sample_pos, const uint8_t *mode)
{
    if (!cb)
        return;
    movra_modem_event_t ev;
    std::memset(&ev, 0, sizeof ev);
    ev.kind = kind;
    ev.freq_offset_hz = freq_offset_hz;
    ev.sample_pos = sample_pos;
    if (mode)
        std::memcpy(ev.mode, mode, sizeof ev.mode);
    cb(user, &ev);
}

} // namespace

void config_defaults(movra_modem_config_t *out)
{
    if (!out)
        return;
    out->fec = 1;
    out->speed = 1;
    out->band = 0;
    out->text_format = 0;
    out->sample_rate = 12000;
}

void emit_header_event(movra_modem_event_cb cb, void *user, double freq_offset_hz,
                       uint64_t sample_pos, const uint8_t mode[4])
{
    emit_simple(cb, user, MOVRA_MODEM_EVENT_HEADER, freq_offset_hz, sample_pos, mode);
}

void emit_failed_event(movra_modem_event_cb cb, void *user, double freq_offset_hz,
                       uint64_t sample_pos, const uint8_t mode[4])
{
    // A failed frame carries its mode and offset but no position.
    (void)sample_pos;
    emit_simple(cb, user, MOVRA_MODEM_EVENT_FAILED, freq_offset_hz, 0, mode);
}

void emit_preamble_event(movra_modem_event_cb cb, void *user, double freq_offset_hz,
                         uint64_t sample_pos)
{
    emit_simple(cb, user, MOVRA_MODEM_EVENT_PREAMBLE, freq_offset_hz, sample_pos, nullptr);
}

void emit_no_header_event(movra_modem_event_cb cb, void *user, double freq_offset_hz,
                          uint64_t sample_pos)
{
    emit_simple(cb, user, MOVRA_MODEM_EVENT_NO_HEADER, freq_offset_hz, sample_pos, nullptr);
}

} // namespace movra_modem_internal
