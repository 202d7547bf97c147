// Field-by-field comparison of LogEntry values.
#include "support_log_entries.h"

bool sameLogEntry(const movra::LogEntry &a, const movra::LogEntry &b)
{
    return a.ts == b.ts && a.from == b.from && a.to == b.to && a.env_from == b.env_from
           && a.env_to == b.env_to && a.text == b.text && a.type == b.type
           && a.raw_type == b.raw_type && a.command_error == b.command_error && a.dlg == b.dlg
           && a.addr_type == b.addr_type && a.band == b.band && a.bits == b.bits
           && a.speed == b.speed && a.fec == b.fec && a.text_format == b.text_format
           && a.has_quality == b.has_quality && a.snr_db == b.snr_db && a.ser == b.ser
           && a.awaits_reply == b.awaits_reply && a.aborted == b.aborted
           && a.message_id == b.message_id && a.has_message_id == b.has_message_id
           && a.outgoing == b.outgoing && a.meta_raw == b.meta_raw
           && a.meta_fields == b.meta_fields && a.raw_data == b.raw_data
           && a.station == b.station && a.srv_sent == b.srv_sent
           && a.srv_visibility == b.srv_visibility;
}
