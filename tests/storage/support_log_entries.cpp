/* The test suite's fully filled log entry and field-by-field comparison. */
#include "support_log_entries.h"

#include <QJsonObject>

namespace {

// Builds a byte array from small integers; char(v) keeps the low eight bits, so values such as
// 0xAC become single bytes with the high bit set, which a brace list of char would reject as
// narrowing.
QByteArray bytes(std::initializer_list<int> values)
{
    QByteArray out;
    for (int v : values)
        out.append(char(v));
    return out;
}

} // namespace

movra::LogEntry fullLogEntry()
{
    movra::LogEntry e;
    e.ts = 1789419601;
    e.from = QStringLiteral("R1ABC");
    e.to = QStringLiteral("UA3XYZ");
    e.env_from = QStringLiteral("R1ABC/P");
    e.env_to = QStringLiteral("*");
    // The Cyrillic letters take two UTF-8 bytes each, so this text checks that non-ASCII content
    // is stored and read back unchanged.
    e.text = QStringLiteral("Привет 73");
    e.type = QStringLiteral("text");
    e.raw_type = 0;
    e.command_error = false;
    e.dlg = 1;
    e.addr_type = 0;
    e.band = 1080;
    e.bits = 4;
    e.speed = 3;
    e.fec = 5;
    e.text_format = 1;
    e.has_quality = true;
    // -4.5 and 0.125 are exact binary fractions, so the exact == in sameLogEntry does not depend
    // on rounding when they pass through decimal text.
    e.snr_db = -4.5;
    e.ser = 0.125;
    e.awaits_reply = true;
    e.aborted = false;
    // Eight bytes, with has_message_id set to match so the id is not treated as absent.
    e.message_id = {0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD, 0xEF};
    e.has_message_id = true;
    e.outgoing = false;
    e.meta_raw = bytes({0x01, 0x02, 0xAC, 0x02,
                        0x02, 0x01, 0x08,
                        0x04, 0x02, 0x01, 0x02,
                        0x0A, 0x08, 0x03, 0x5A, 0x4E, 0x90, 0xFD, 0xA5, 0x0B, 0x90,
                        0x0D, 0x02, 0xBE, 0xEF});
    e.raw_data = bytes({0x10, 0x20, 0x30, 0x40, 0x50});
    // A nested JSON object; QJsonObject equality compares its keys and values, and freq_hz is held
    // as a JSON number.
    e.station = QJsonObject{{QStringLiteral("callsign"), QStringLiteral("UA3XYZ")},
                            {QStringLiteral("freq_hz"), 14080000}};
    e.srv_sent = true;
    e.srv_visibility = QStringLiteral("public");
    return e;
}

bool sameLogEntry(const movra::LogEntry &a, const movra::LogEntry &b)
{
    // Doubles are compared with ==, and meta_fields is compared even though fullLogEntry leaves it
    // empty, so an entry read back with parsed fields filled in is not equal.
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
