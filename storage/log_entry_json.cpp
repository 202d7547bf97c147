/* Writing and reading LogEntry as JSON. Readers never reject an entry: every member that is
 * missing, mistyped or out of range takes its default. */
#include "log_entry_json.h"

#include "base64_field.h"
#include "json_value_read.h"
#include "message_id_text.h"
#include "meta_json.h"

#include <QJsonDocument>

namespace movra {

namespace {

const QString kOutgoing = QStringLiteral("outgoing");

QJsonObject metaObjectOf(const LogEntry &entry)
{
    // Stored fields stand in only when the raw records render to nothing.
    QJsonObject meta = decodeMetaToJson(entry.meta_raw);
    if (!meta.isEmpty())
        return meta;
    for (auto it = entry.meta_fields.cbegin(); it != entry.meta_fields.cend(); ++it)
        meta.insert(it.key(), it.value());
    return meta;
}

/* A stored "meta" member as text: strings as they are, numbers in general notation with at
 * most 15 significant digits, objects as compact JSON; other kinds are dropped. */
bool metaMemberText(const QJsonValue &value, QString *text)
{
    if (value.isString()) {
        *text = value.toString();
        return true;
    }
    if (value.isDouble()) {
        *text = QString::number(value.toDouble(), 'g', 15);
        return true;
    }
    if (value.isObject()) {
        *text = QString::fromUtf8(QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact));
        return true;
    }
    return false;
}

QMap<QString, QString> metaFieldsFromJson(const QJsonObject &meta)
{
    QMap<QString, QString> fields;
    for (auto it = meta.constBegin(); it != meta.constEnd(); ++it) {
        QString text;
        if (metaMemberText(it.value(), &text))
            fields.insert(it.key(), text);
    }
    return fields;
}

} // namespace

QJsonObject logEntryToJson(const LogEntry &entry)
{
    QJsonObject o;
    o.insert(QStringLiteral("ts"), entry.ts);
    o.insert(QStringLiteral("direction"), entry.outgoing ? kOutgoing : QStringLiteral("incoming"));
    o.insert(QStringLiteral("from"), entry.from);
    o.insert(QStringLiteral("to"), entry.to);
    o.insert(QStringLiteral("env_from"), entry.env_from);
    o.insert(QStringLiteral("env_to"), entry.env_to);
    o.insert(QStringLiteral("text"), entry.text);
    o.insert(QStringLiteral("text_len"), qint64(entry.text.size()));
    o.insert(QStringLiteral("frame_len"), qint64(entry.raw_data.size()));
    o.insert(QStringLiteral("type"), entry.type);
    o.insert(QStringLiteral("raw_type"), int(entry.raw_type));
    o.insert(QStringLiteral("dlg"), entry.dlg);
    o.insert(QStringLiteral("addr_type"), entry.addr_type);
    o.insert(QStringLiteral("band"), entry.band);
    o.insert(QStringLiteral("bits"), entry.bits);
    o.insert(QStringLiteral("speed"), entry.speed);
    o.insert(QStringLiteral("fec"), entry.fec);
    o.insert(QStringLiteral("text_format"), entry.text_format);
    o.insert(QStringLiteral("has_quality"), entry.has_quality);
    o.insert(QStringLiteral("snr_db"), entry.snr_db);
    o.insert(QStringLiteral("ser"), entry.ser);
    o.insert(QStringLiteral("aborted"), entry.aborted);
    o.insert(QStringLiteral("awaits_reply"), entry.awaits_reply);
    o.insert(QStringLiteral("srv_sent"), entry.srv_sent);
    if (!entry.srv_visibility.isEmpty())
        o.insert(QStringLiteral("srv_visibility"), entry.srv_visibility);
    if (!entry.station.isEmpty())
        o.insert(QStringLiteral("station"), entry.station);
    if (!entry.raw_data.isEmpty())
        o.insert(QStringLiteral("raw_data"), bytesToBase64Text(entry.raw_data));
    if (entry.has_message_id)
        o.insert(QStringLiteral("message_id"), messageIdToHex(entry.message_id));
    const QJsonObject meta = metaObjectOf(entry);
    if (!meta.isEmpty())
        o.insert(QStringLiteral("meta"), meta);
    if (!entry.meta_raw.isEmpty())
        o.insert(QStringLiteral("meta_raw"), bytesToBase64Text(entry.meta_raw));
    return o;
}

QJsonObject logEntryToPublishJson(const LogEntry &entry)
{
    QJsonObject o = logEntryToJson(entry);
    for (const char *key : {"aborted", "awaits_reply", "srv_sent", "srv_visibility", "raw_data"})
        o.remove(QLatin1String(key));
    return o;
}

bool logEntryFromJson(const QJsonObject &o, LogEntry &out)
{
    out.ts = jsonToInt64(o.value(QStringLiteral("ts")), 0);
    out.outgoing = o.value(QStringLiteral("direction")).toString() == kOutgoing;
    out.from = jsonToString(o.value(QStringLiteral("from")), QString());
    out.to = jsonToString(o.value(QStringLiteral("to")), QString());
    out.env_from = jsonToString(o.value(QStringLiteral("env_from")), QString());
    out.env_to = jsonToString(o.value(QStringLiteral("env_to")), QString());
    out.text = jsonToString(o.value(QStringLiteral("text")), QString());
    out.type = jsonToString(o.value(QStringLiteral("type")), QString());
    out.raw_type = quint8(jsonToInt(o.value(QStringLiteral("raw_type")), 0) & 0xFF);
    out.dlg = jsonToInt(o.value(QStringLiteral("dlg")), -1);
    out.addr_type = jsonToInt(o.value(QStringLiteral("addr_type")), 0);
    out.band = jsonToInt(o.value(QStringLiteral("band")), 0);
    out.bits = jsonToInt(o.value(QStringLiteral("bits")), 0);
    out.speed = jsonToInt(o.value(QStringLiteral("speed")), 0);
    out.fec = jsonToInt(o.value(QStringLiteral("fec")), 0);
    out.text_format = jsonToInt(o.value(QStringLiteral("text_format")), 0);
    out.has_quality = jsonToBool(o.value(QStringLiteral("has_quality")), false);
    out.snr_db = jsonToNumber(o.value(QStringLiteral("snr_db")), 0.0);
    out.ser = jsonToNumber(o.value(QStringLiteral("ser")), 0.0);
    out.aborted = jsonToBool(o.value(QStringLiteral("aborted")), false);
    out.awaits_reply = jsonToBool(o.value(QStringLiteral("awaits_reply")), false);
    out.srv_sent = jsonToBool(o.value(QStringLiteral("srv_sent")), false);
    out.srv_visibility = jsonToString(o.value(QStringLiteral("srv_visibility")), QString());
    out.station = o.value(QStringLiteral("station")).toObject();
    out.raw_data = bytesFromBase64Value(o.value(QStringLiteral("raw_data")));
    out.meta_raw = bytesFromBase64Value(o.value(QStringLiteral("meta_raw")));
    out.meta_fields = metaFieldsFromJson(o.value(QStringLiteral("meta")).toObject());

    out.has_message_id = false;
    out.message_id = MessageId{};
    const QString idText = jsonToString(o.value(QStringLiteral("message_id")), QString());
    if (const std::optional<MessageId> id = messageIdFromHex(idText)) {
        out.message_id = *id;
        out.has_message_id = true;
    }
    return true;
}

} // namespace movra
