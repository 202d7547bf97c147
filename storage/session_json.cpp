/* Converting session records to and from their JSON objects. */
#include "session_json.h"

#include "base64_field.h"
#include "iso_time.h"
#include "json_value_read.h"

#include <QJsonArray>

namespace {

QString textOf(const QJsonObject &o, const char *key)
{
    return jsonToString(o.value(QLatin1String(key)), QString());
}

QDateTime timeOf(const QJsonObject &o, const char *key)
{
    return isoTimeFromText(textOf(o, key));
}

/* The QSO text fields, in file order, with their members. */
struct QsoTextField {
    const char *key;
    QString QsoData::*field;
};

const QsoTextField kQsoTextFields[] = {
    {"rst_sent", &QsoData::rst_sent},     {"rst_rcvd", &QsoData::rst_rcvd},
    {"adif_band", &QsoData::adif_band},   {"freq_mhz", &QsoData::freq_mhz},
    {"mode", &QsoData::mode},             {"gridsquare", &QsoData::gridsquare},
    {"tx_pwr", &QsoData::tx_pwr},         {"operators", &QsoData::operators},
    {"distance", &QsoData::distance},     {"sig", &QsoData::sig},
    {"sig_info", &QsoData::sig_info},     {"contest_id", &QsoData::contest_id},
    {"stx", &QsoData::stx},               {"srx", &QsoData::srx},
    {"submode", &QsoData::submode},       {"stx_string", &QsoData::stx_string},
    {"srx_string", &QsoData::srx_string}, {"notes", &QsoData::notes},
};

} // namespace

QJsonObject reportToJson(const SessionReport &report)
{
    QJsonObject o;
    for (auto it = report.cbegin(); it != report.cend(); ++it)
        o.insert(it.key(), it.value());
    return o;
}

SessionReport reportFromJson(const QJsonObject &object)
{
    SessionReport report;
    for (auto it = object.constBegin(); it != object.constEnd(); ++it)
        report.insert(it.key(), jsonToString(it.value(), QString()));
    return report;
}

QJsonObject qsoDataToJson(const QsoData &qso)
{
    QJsonObject o{{QStringLiteral("band"), qso.band},
                  {QStringLiteral("bits"), qso.bits},
                  {QStringLiteral("speed"), qso.speed},
                  {QStringLiteral("snr_db"), qso.snr_db},
                  {QStringLiteral("ser"), qso.ser}};
    for (const QsoTextField &f : kQsoTextFields)
        o.insert(QLatin1String(f.key), qso.*f.field);
    return o;
}

QsoData qsoDataFromJson(const QJsonObject &o)
{
    QsoData qso;
    qso.band = jsonToInt(o.value(QLatin1String("band")), qso.band);
    qso.bits = jsonToInt(o.value(QLatin1String("bits")), qso.bits);
    qso.speed = jsonToInt(o.value(QLatin1String("speed")), qso.speed);
    qso.snr_db = jsonToNumber(o.value(QLatin1String("snr_db")), qso.snr_db);
    qso.ser = jsonToNumber(o.value(QLatin1String("ser")), qso.ser);
    for (const QsoTextField &f : kQsoTextFields)
        qso.*f.field = textOf(o, f.key);
    return qso;
}

QJsonObject sessionMessageToJson(const SessionMessage &m)
{
    return QJsonObject{{QStringLiteral("message_id"), m.message_id},
                       {QStringLiteral("from"), m.from},
                       {QStringLiteral("to"), m.to},
                       {QStringLiteral("text"), m.text},
                       {QStringLiteral("type"), m.type},
                       {QStringLiteral("dlg"), m.dlg},
                       {QStringLiteral("time"), isoTimeText(m.time)},
                       {QStringLiteral("direction"), m.direction},
                       {QStringLiteral("band"), m.band},
                       {QStringLiteral("speed"), m.speed},
                       {QStringLiteral("snr_db"), m.snr_db},
                       {QStringLiteral("ser"), m.ser},
                       {QStringLiteral("raw_b64"), movra::bytesToBase64Text(m.raw_b64)},
                       {QStringLiteral("report"), reportToJson(m.report)}};
}

SessionMessage sessionMessageFromJson(const QJsonObject &o)
{
    SessionMessage m;
    m.message_id = textOf(o, "message_id");
    m.from = textOf(o, "from");
    m.to = textOf(o, "to");
    m.text = textOf(o, "text");
    m.type = textOf(o, "type");
    m.dlg = textOf(o, "dlg");
    m.time = timeOf(o, "time");
    m.direction = textOf(o, "direction");
    // A stored message without a speed reads as 0, not as the record's default 1.
    m.band = jsonToInt(o.value(QLatin1String("band")), 0);
    m.speed = jsonToInt(o.value(QLatin1String("speed")), 0);
    m.snr_db = jsonToNumber(o.value(QLatin1String("snr_db")), -999.0);
    m.ser = jsonToNumber(o.value(QLatin1String("ser")), 0.0);
    m.raw_b64 = movra::bytesFromBase64Value(o.value(QLatin1String("raw_b64")));
    m.report = reportFromJson(o.value(QLatin1String("report")).toObject());
    return m;
}

QJsonObject sessionToJson(const Session &s)
{
    QJsonArray messages;
    for (const SessionMessage &m : s.messages)
        messages.append(sessionMessageToJson(m));
    return QJsonObject{{QStringLiteral("call"), s.call},
                       {QStringLiteral("started"), isoTimeText(s.started)},
                       {QStringLiteral("ended"), isoTimeText(s.ended)},
                       {QStringLiteral("status"), s.status},
                       {QStringLiteral("report"), reportToJson(s.report)},
                       {QStringLiteral("messages"), messages},
                       {QStringLiteral("message_ids"), QJsonArray::fromStringList(s.message_ids)},
                       {QStringLiteral("qso"), qsoDataToJson(s.qso)}};
}

Session sessionFromJson(const QJsonObject &o)
{
    Session s;
    s.call = textOf(o, "call");
    s.started = timeOf(o, "started");
    s.ended = timeOf(o, "ended");
    s.status = textOf(o, "status");
    s.report = reportFromJson(o.value(QLatin1String("report")).toObject());
    for (const QJsonValue &m : o.value(QLatin1String("messages")).toArray())
        s.messages.append(sessionMessageFromJson(m.toObject()));
    for (const QJsonValue &id : o.value(QLatin1String("message_ids")).toArray())
        s.message_ids.append(jsonToString(id, QString()));
    s.qso = qsoDataFromJson(o.value(QLatin1String("qso")).toObject());
    return s;
}

QJsonObject historyEntryToJson(const HistoryEntry &e)
{
    return QJsonObject{{QStringLiteral("call"), e.call},
                       {QStringLiteral("time"), isoTimeText(e.time)},
                       {QStringLiteral("kind"), e.kind},
                       {QStringLiteral("detail"), e.detail}};
}

HistoryEntry historyEntryFromJson(const QJsonObject &o)
{
    HistoryEntry e;
    e.call = textOf(o, "call");
    e.time = timeOf(o, "time");
    e.kind = textOf(o, "kind");
    e.detail = textOf(o, "detail");
    return e;
}
