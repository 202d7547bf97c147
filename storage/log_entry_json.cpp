/* Writing and reading LogEntry as JSON. Readers never reject an entry: every member that is
 * missing, mistyped or out of range takes its default. */
#include "log_entry_json.h"

#include "json_field_table.h"
#include "message_id_text.h"
#include "meta_json.h"

#include <QJsonDocument>

namespace movra {

namespace {

// Shared by writeDirection and readDirection so both use one spelling.
const QString kOutgoing = QStringLiteral("outgoing");


/* A stored "meta" member as text: strings as they are, numbers in general notation with at
 * most 15 significant digits, objects as compact JSON; other kinds are dropped. */
bool metaMemberText(const QJsonValue &value, QString *text)
{
    // Numbers are limited to 15 significant digits, so 0.1 gives "0.1" and 1e20 gives "1e+20".
    // Booleans, null and arrays return false and are left out of the map.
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
    // Keys come in QJsonObject's sorted order. Every value is kept as text, so a stored {"n":5}
    // reads back as "5" and is later written as {"n":"5"}.
    for (auto it = meta.constBegin(); it != meta.constEnd(); ++it) {
        QString text;
        if (metaMemberText(it.value(), &text))
            fields.insert(it.key(), text);
    }
    return fields;
}

void writeTimestamp(const LogEntry &e, QJsonObject &o, const QString &key)
{
    o.insert(key, e.ts);
}

void readTimestamp(const QJsonValue &value, LogEntry &e)
{
    // Fractional seconds are truncated. A missing, mistyped or out-of-range value reads as 0.
    e.ts = jsonToInt64(value, 0);
}

void writeDirection(const LogEntry &e, QJsonObject &o, const QString &key)
{
    o.insert(key, e.outgoing ? kOutgoing : QStringLiteral("incoming"));
}

void readDirection(const QJsonValue &value, LogEntry &e)
{
    // Only the exact string "outgoing" counts. A missing member, any other string or a non-string
    // all read as incoming.
    e.outgoing = value.toString() == kOutgoing;
}

void writeTextLength(const LogEntry &e, QJsonObject &o, const QString &key)
{
    // Counts UTF-16 units of the text. This member is written only, with no reader in the table.
    o.insert(key, qint64(e.text.size()));
}

void writeFrameLength(const LogEntry &e, QJsonObject &o, const QString &key)
{
    o.insert(key, qint64(e.raw_data.size()));
}

void writeMessageClass(const LogEntry &e, QJsonObject &o, const QString &key)
{
    o.insert(key, int(e.raw_type));
}

void readMessageClass(const QJsonValue &value, LogEntry &e)
{
    // Keeps only the low byte: 258 reads as 2 and -1 reads as 255.
    e.raw_type = quint8(jsonToInt(value, 0) & 0xFF);
}

void writeStation(const LogEntry &e, QJsonObject &o, const QString &key)
{
    if (!e.station.isEmpty())
        o.insert(key, e.station);
}

void readStation(const QJsonValue &value, LogEntry &e)
{
    // A missing member or a non-object reads as an empty object, which writeStation then leaves
    // out again.
    e.station = value.toObject();
}

void writeMessageId(const LogEntry &e, QJsonObject &o, const QString &key)
{
    // When there is no id the member is left out. Reading that absence sets has_message_id back to
    // false.
    if (e.has_message_id)
        o.insert(key, messageIdToHex(e.message_id));
}

void readMessageId(const QJsonValue &value, LogEntry &e)
{
    // Text that does not read as an id clears the flag and zeroes the id, so no stale bytes
    // survive from the caller's record.
    const std::optional<MessageId> id = messageIdFromHex(jsonToString(value, QString()));
    e.has_message_id = id.has_value();
    e.message_id = id.value_or(MessageId{});
}

void writeMeta(const LogEntry &e, QJsonObject &o, const QString &key)
{
    const QJsonObject meta = logEntryMetaJson(e);
    if (!meta.isEmpty())
        o.insert(key, meta);
}

void readMeta(const QJsonValue &value, LogEntry &e)
{
    // Fills only meta_fields. meta_raw comes back separately through its own Base64 member.
    e.meta_fields = metaFieldsFromJson(value.toObject());
}

/* The members of the full form that the publish form also carries. */
const JsonField<LogEntry> kPublishedFields[] = {
    {"ts", writeTimestamp, readTimestamp},
    {"direction", writeDirection, readDirection},
    textField<&LogEntry::from>("from"),
    textField<&LogEntry::to>("to"),
    textField<&LogEntry::env_from>("env_from"),
    textField<&LogEntry::env_to>("env_to"),
    textField<&LogEntry::text>("text"),
    {"text_len", writeTextLength, nullptr},
    {"frame_len", writeFrameLength, nullptr},
    textField<&LogEntry::type>("type"),
    {"raw_type", writeMessageClass, readMessageClass},
    intField<&LogEntry::dlg, -1>("dlg"),
    intField<&LogEntry::addr_type>("addr_type"),
    intField<&LogEntry::band>("band"),
    intField<&LogEntry::bits>("bits"),
    intField<&LogEntry::speed>("speed"), // a missing speed reads as 0, not the record's 1
    intField<&LogEntry::fec>("fec"),
    intField<&LogEntry::text_format>("text_format"),
    flagField<&LogEntry::has_quality>("has_quality"),
    numberField<&LogEntry::snr_db>("snr_db"),
    optionalNumberField<&LogEntry::ser, 0, 1, -1>("ser"), // -1: not measured
    {"station", writeStation, readStation},
    {"message_id", writeMessageId, readMessageId},
    {"meta", writeMeta, readMeta},
    optionalBase64Field<&LogEntry::meta_raw>("meta_raw"),
};

/* The members that only matter on this station, left out of the publish form. */
const JsonField<LogEntry> kLocalFields[] = {
    flagField<&LogEntry::aborted>("aborted"),
    flagField<&LogEntry::awaits_reply>("awaits_reply"),
    flagField<&LogEntry::srv_sent>("srv_sent"),
    optionalTextField<&LogEntry::srv_visibility>("srv_visibility"),
    optionalBase64Field<&LogEntry::raw_data>("raw_data"),
};

} // namespace

QJsonObject logEntryToJson(const LogEntry &entry)
{
    QJsonObject o;
    // The two tables share no key, so the local members only add to the published ones.
    writeJsonFields(kPublishedFields, entry, o);
    writeJsonFields(kLocalFields, entry, o);
    return o;
}

QJsonObject logEntryToPublishJson(const LogEntry &entry)
{
    QJsonObject o;
    writeJsonFields(kPublishedFields, entry, o);
    return o;
}

bool logEntryFromJson(const QJsonObject &o, LogEntry &out)
{
    // Every reader assigns its member even when the key is missing, so each table member of out is
    // replaced. command_error is in neither table and keeps whatever the caller gave.
    readJsonFields(kPublishedFields, o, out);
    readJsonFields(kLocalFields, o, out);
    return true;
}

QJsonObject logEntryMetaJson(const LogEntry &entry)
{
    QJsonObject meta = decodeMetaToJson(entry.meta_raw);
    if (!meta.isEmpty())
        return meta;
    // Reached only when the raw records gave an empty object. The kept strings are inserted as
    // JSON strings, whatever kind of value they first were.
    for (auto it = entry.meta_fields.cbegin(); it != entry.meta_fields.cend(); ++it)
        meta.insert(it.key(), it.value());
    return meta;
}

} // namespace movra
