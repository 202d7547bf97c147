/* LogEntry's full form as compact JSON text. The members come in QJsonObject's order (keys
 * sorted), which is what makes the text equal to Qt's; the tests compare the two for every
 * member, so a member added to the table in log_entry_json.cpp and not here shows at once. */
#include "log_entry_json_text.h"

#include "base64_field.h"
#include "json_field_table.h"
#include "json_text.h"
#include "log_entry_json.h"
#include "message_id_text.h"

namespace movra {

namespace {

void appendBase64(QByteArray &out, const QByteArray &bytes)
{
    // Base64 needs no escapes.
    out.append('"').append(bytes.toBase64()).append('"');
}

} // namespace

void appendLogEntryJsonText(const LogEntry &e, QByteArray &out)
{
    using namespace json_text;
    ObjectWriter o(out);
    appendBool(o.key("aborted"), e.aborted);
    appendInteger(o.key("addr_type"), e.addr_type);
    appendBool(o.key("awaits_reply"), e.awaits_reply);
    appendInteger(o.key("band"), e.band);
    appendInteger(o.key("bits"), e.bits);
    appendString(o.key("direction"), e.outgoing ? u"outgoing" : u"incoming");
    appendInteger(o.key("dlg"), e.dlg);
    appendString(o.key("env_from"), e.env_from);
    appendString(o.key("env_to"), e.env_to);
    appendInteger(o.key("fec"), e.fec);
    appendInteger(o.key("frame_len"), e.raw_data.size());
    appendString(o.key("from"), e.from);
    appendBool(o.key("has_quality"), e.has_quality);
    if (e.has_message_id)
        appendString(o.key("message_id"), messageIdToHex(e.message_id));
    const QJsonObject meta = logEntryMetaJson(e);
    if (!meta.isEmpty())
        appendObject(o.key("meta"), meta);
    if (!e.meta_raw.isEmpty())
        appendBase64(o.key("meta_raw"), e.meta_raw);
    if (!e.raw_data.isEmpty())
        appendBase64(o.key("raw_data"), e.raw_data);
    appendInteger(o.key("raw_type"), e.raw_type);
    if (json_field_detail::numberInRange(e.ser, 0, 1))
        appendNumber(o.key("ser"), e.ser);
    appendNumber(o.key("snr_db"), e.snr_db);
    appendInteger(o.key("speed"), e.speed);
    appendBool(o.key("srv_sent"), e.srv_sent);
    if (!e.srv_visibility.isEmpty())
        appendString(o.key("srv_visibility"), e.srv_visibility);
    if (!e.station.isEmpty())
        appendObject(o.key("station"), e.station);
    appendString(o.key("text"), e.text);
    appendInteger(o.key("text_format"), e.text_format);
    appendInteger(o.key("text_len"), e.text.size());
    appendString(o.key("to"), e.to);
    appendInteger(o.key("ts"), e.ts);
    appendString(o.key("type"), e.type);
    o.close();
}

} // namespace movra
