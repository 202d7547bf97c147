/* Converting session records to and from their JSON objects, one field table per record. */
#include "session_json.h"

#include "json_field_table.h"

#include <QJsonArray>

namespace {

// Nests the report as its own JSON object under the key; the message and session tables both go
// through it.
void writeReport(const SessionReport &report, QJsonObject &o, const QString &key)
{
    o.insert(key, reportToJson(report));
}

void writeMessageReport(const SessionMessage &m, QJsonObject &o, const QString &key)
{
    writeReport(m.report, o, key);
}

// A member that is not an object reads as an empty object in Qt, so the message's report ends up
// empty.
void readMessageReport(const QJsonValue &value, SessionMessage &m)
{
    m.report = reportFromJson(value.toObject());
}

void writeSessionReport(const Session &s, QJsonObject &o, const QString &key)
{
    writeReport(s.report, o, key);
}

void readSessionReport(const QJsonValue &value, Session &s)
{
    s.report = reportFromJson(value.toObject());
}

// Writes the messages as an array in list order, each through sessionMessageToJson, so a session's
// nested records share the message table.
void writeMessages(const Session &s, QJsonObject &o, const QString &key)
{
    QJsonArray messages;
    for (const SessionMessage &m : s.messages)
        messages.append(sessionMessageToJson(m));
    o.insert(key, messages);
}

// Appends to s.messages, which is empty in the freshly built record fromJson reads into; a
// non-array member gives no messages, and a non-object element gives a message built from an empty
// object.
void readMessages(const QJsonValue &value, Session &s)
{
    for (const QJsonValue &m : value.toArray())
        s.messages.append(sessionMessageFromJson(m.toObject()));
}

// The ids go out as a JSON array of strings in their stored order.
void writeMessageIds(const Session &s, QJsonObject &o, const QString &key)
{
    o.insert(key, QJsonArray::fromStringList(s.message_ids));
}

// Each element goes through jsonToString with an empty fallback; duplicates are kept as read,
// nothing here removes them.
void readMessageIds(const QJsonValue &value, Session &s)
{
    for (const QJsonValue &id : value.toArray())
        s.message_ids.append(jsonToString(id, QString()));
}

void writeQso(const Session &s, QJsonObject &o, const QString &key)
{
    o.insert(key, qsoDataToJson(s.qso));
}

void readQso(const QJsonValue &value, Session &s)
{
    s.qso = qsoDataFromJson(value.toObject());
}

// Each entry pairs a JSON key with the member it fills; writeJsonFields and readJsonFields walk a
// table entry by entry.
const JsonField<HistoryEntry> kHistoryFields[] = {
    textField<&HistoryEntry::call>("call"),
    timeField<&HistoryEntry::time>("time"),
    textField<&HistoryEntry::kind>("kind"),
    textField<&HistoryEntry::detail>("detail"),
};

/* A stored message without a band or speed reads as 0, not as the record's speed 1. */
const JsonField<SessionMessage> kMessageFields[] = {
    textField<&SessionMessage::message_id>("message_id"),
    textField<&SessionMessage::from>("from"),
    textField<&SessionMessage::to>("to"),
    textField<&SessionMessage::text>("text"),
    textField<&SessionMessage::type>("type"),
    textField<&SessionMessage::dlg>("dlg"),
    timeField<&SessionMessage::time>("time"),
    textField<&SessionMessage::direction>("direction"),
    intField<&SessionMessage::band>("band"),
    intField<&SessionMessage::speed>("speed"),
    numberField<&SessionMessage::snr_db>("snr_db"),
    optionalNumberField<&SessionMessage::ser, 0, 1, -1>("ser"), // -1: not measured
    base64Field<&SessionMessage::raw_b64>("raw_b64"),
    {"report", writeMessageReport, readMessageReport},
};

// bits and speed carry 4 and 1, the same values as the QsoData member defaults, where the message
// table's band and speed carry none.
const JsonField<QsoData> kQsoFields[] = {
    intField<&QsoData::band>("band"),
    intField<&QsoData::bits, 4>("bits"),
    intField<&QsoData::speed, 1>("speed"),
    numberField<&QsoData::snr_db>("snr_db"),
    optionalNumberField<&QsoData::ser, 0, 1, -1>("ser"), // -1: not measured
    textField<&QsoData::rst_sent>("rst_sent"),
    textField<&QsoData::rst_rcvd>("rst_rcvd"),
    textField<&QsoData::adif_band>("adif_band"),
    textField<&QsoData::freq_mhz>("freq_mhz"),
    textField<&QsoData::mode>("mode"),
    textField<&QsoData::gridsquare>("gridsquare"),
    textField<&QsoData::tx_pwr>("tx_pwr"),
    textField<&QsoData::operators>("operators"),
    textField<&QsoData::distance>("distance"),
    textField<&QsoData::sig>("sig"),
    textField<&QsoData::sig_info>("sig_info"),
    textField<&QsoData::contest_id>("contest_id"),
    textField<&QsoData::stx>("stx"),
    textField<&QsoData::srx>("srx"),
    textField<&QsoData::submode>("submode"),
    textField<&QsoData::stx_string>("stx_string"),
    textField<&QsoData::srx_string>("srx_string"),
    textField<&QsoData::notes>("notes"),
};

// Nested records use explicit write and read pairs that call the public converters, so a session
// goes down through its messages and their reports to QSO data.
const JsonField<Session> kSessionFields[] = {
    textField<&Session::call>("call"),
    timeField<&Session::started>("started"),
    timeField<&Session::ended>("ended"),
    textField<&Session::status>("status"),
    {"report", writeSessionReport, readSessionReport},
    {"messages", writeMessages, readMessages},
    {"message_ids", writeMessageIds, readMessageIds},
    {"qso", writeQso, readQso},
};

// The array size N is deduced from the table, so each record type picks its table at compile time;
// writing starts from an empty object.
template <typename Record, std::size_t N>
QJsonObject toJson(const JsonField<Record> (&fields)[N], const Record &record)
{
    QJsonObject o;
    writeJsonFields(fields, record, o);
    return o;
}

// Reading starts from a default-constructed record, so a field left untouched keeps the struct
// default and the appending readers start from empty lists.
template <typename Record, std::size_t N>
Record fromJson(const JsonField<Record> (&fields)[N], const QJsonObject &o)
{
    Record record;
    readJsonFields(fields, o, record);
    return record;
}

} // namespace

// Each report entry becomes a string member; QMap iterates in key order.
QJsonObject reportToJson(const SessionReport &report)
{
    QJsonObject o;
    for (auto it = report.cbegin(); it != report.cend(); ++it)
        o.insert(it.key(), it.value());
    return o;
}

// Each member value goes through jsonToString with an empty fallback; a JSON object cannot hold a
// key twice, so no entry overwrites another.
SessionReport reportFromJson(const QJsonObject &object)
{
    SessionReport report;
    for (auto it = object.constBegin(); it != object.constEnd(); ++it)
        report.insert(it.key(), jsonToString(it.value(), QString()));
    return report;
}

QJsonObject qsoDataToJson(const QsoData &qso)
{
    return toJson(kQsoFields, qso);
}

QsoData qsoDataFromJson(const QJsonObject &o)
{
    return fromJson(kQsoFields, o);
}

QJsonObject sessionMessageToJson(const SessionMessage &m)
{
    return toJson(kMessageFields, m);
}

SessionMessage sessionMessageFromJson(const QJsonObject &o)
{
    return fromJson(kMessageFields, o);
}

// Recurses through kSessionFields into the message, report and QSO converters above.
QJsonObject sessionToJson(const Session &s)
{
    return toJson(kSessionFields, s);
}

Session sessionFromJson(const QJsonObject &o)
{
    return fromJson(kSessionFields, o);
}

QJsonObject historyEntryToJson(const HistoryEntry &e)
{
    return toJson(kHistoryFields, e);
}

HistoryEntry historyEntryFromJson(const QJsonObject &o)
{
    return fromJson(kHistoryFields, o);
}
