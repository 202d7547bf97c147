// Building the air log's export files.
#include "air_log_export.h"

#include "air_log_rules.h"
#include "command_view.h"
#include "shown_text.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace air_log {

bool exportsAsJson(const QString &fileName)
{
    return fileName.endsWith(QLatin1String(".json"), Qt::CaseInsensitive);
}

QByteArray exportJson(const QList<movra::LogEntry> &entries)
{
    QJsonArray air;
    for (const movra::LogEntry &e : entries) {
        air.append(QJsonObject{
            {QStringLiteral("from"), e.from},
            {QStringLiteral("time"), e.ts},
            {QStringLiteral("to"), e.to},
            {QStringLiteral("text"), e.text},
            {QStringLiteral("type"), e.type},
            {QStringLiteral("band"), e.band},
            {QStringLiteral("bits"), e.bits},
            {QStringLiteral("speed"), e.speed},
            {QStringLiteral("fec"), e.fec},
            {QStringLiteral("snr_db"), e.snr_db},
            {QStringLiteral("ser"), e.ser},
        });
    }
    return QJsonDocument(QJsonObject{{QStringLiteral("air"), air}}).toJson(QJsonDocument::Indented);
}

QByteArray exportText(const QList<movra::LogEntry> &entries, int commandView)
{
    const QString format = QCoreApplication::translate(
        "QObject", "%1 %2 -> %3 : %4 [W=%5 B=%6 Spd=\u00d7%7 RPT=%8 SER=%9%]\n");
    QString text;
    for (const movra::LogEntry &e : entries) {
        // One pass over the format: a "%5" inside a message is left as it is. Line breaks from
        // the air are written as escapes, so every entry stays on its one line.
        text += format.arg(timeText(e.ts), movra::escapeControlCharacters(e.from),
                           movra::escapeControlCharacters(e.to),
                           movra::escapeControlCharacters(
                               movra::CommandView::renderEntry(e, commandView)),
                           QString::number(e.band), QString::number(e.bits),
                           QString::number(e.speed), rptText(e), serNumberText(e));
    }
    return text.toUtf8();
}

} // namespace air_log
