// Plain pieces of the stations view: a station object read into its fields, the twelve cell
// texts, the band and modulation filters, the uptime and the time-zone conversion.
#pragma once

#include <QDateTime>
#include <QJsonObject>
#include <QString>
#include <QStringList>

namespace station_rows {

/* The fields of one station object; a missing or mistyped value reads as its zero. */
struct Station
{
    QString callsign;
    QString qthloc;
    double freqHz = 0.0;
    QString modulation;
    QString submode;
    int powerMw = 0;
    qint64 uptimeSecs = 0;
    int rxCount = 0;
    int txCount = 0;
    int errCount = 0;
    bool online = false;
    qint64 lastSeenSecs = 0; // epoch seconds; 0 or less: unknown
};

/* Reads a station object as the web service sends it. */
Station readStation(const QJsonObject &object);

/* The band names of the band filter, in its order. */
QStringList bandFilterNames();

/* A band filter item's text: the name itself for "cm" bands, else "%1 m". */
QString bandFilterText(const QString &name);

/* The view's band name of a frequency ("20", "70cm"); empty outside the bands it lists. */
QString bandName(double freqHz);

/* "1 h 2 m"; "—" for 0 or less. */
QString formatUptime(qint64 secs);

/* The date-time in the zone the "timezone" setting names, by the rule every other shown time uses. */
QDateTime toDisplayZone(const QDateTime &time, const QString &setting);

/* The twelve cell texts of a station's row. */
QStringList cellTexts(const Station &station);

/* The filter choices; an empty band or modulation lets everything through. */
struct Filters
{
    QString band;
    QString modulation;
    bool onlineOnly = false;
};

/* True when the station passes all three filters. */
bool passes(const Station &station, const Filters &filters);

} // namespace station_rows
