// Station rows: every key of a station object is read leniently, since the objects come from
// the web service and may hold anything.
#include "station_rows.h"

#include "band_plan.h"
#include "display_time_zone.h"
#include "json_value_read.h"

#include <QCoreApplication>
#include <QTimeZone>

#include <limits>

namespace station_rows {

namespace {

const QChar kEmDash(0x2014);

// An ISO text that does not parse gives 0, as does a number that cannot be read. updatedText shows
// 0 as the dash.
qint64 lastSeenSecs(const QJsonValue &value)
{
    if (value.isString()) {
        const QDateTime time = QDateTime::fromString(value.toString(), Qt::ISODate);
        return time.isValid() ? time.toSecsSinceEpoch() : 0;
    }
    return jsonToInt64(value, 0);
}

QString frequencyText(double freqHz)
{
    // Hz to MHz with three decimals: 14074000 gives "14.074". Zero or negative shows the dash.
    return freqHz > 0 ? QString::number(freqHz / 1000000.0, 'f', 3) : QString(kEmDash);
}

QString powerText(int powerMw)
{
    if (powerMw < 1)
        return QString(kEmDash);
    // Milliwatts become watts with up to five significant digits: 5000 gives "5 W", 1500 gives
    // "1.5 W" and 100 gives "0.1 W". The unit text carries its own leading space.
    return QStringLiteral("%1%2").arg(QString::number(powerMw / 1000.0, 'g', 5), QCoreApplication::translate("StationsView", " W"));
}

QString updatedText(qint64 secs)
{
    if (secs <= 0)
        return QString(kEmDash);
    // The time is shown in the display zone; an invalid result falls back to the dash.
    const QDateTime shown = fromEpochSecsInDisplayZone(secs);
    return shown.isValid() ? shown.toString(QStringLiteral("dd.MM HH:mm")) : QString(kEmDash);
}

QString orDash(const QString &text)
{
    return text.isEmpty() ? QString(kEmDash) : text;
}

// Band plan ids 1..22 to the view's names; the bands of 10 GHz and above are not listed.
const char *const kBandNamesById[] = {"",     "2200", "630", "160", "80", "60",  "40",   "30",
                                      "20",   "17",   "15",  "12",  "10", "6",   "4",    "2",
                                      "1.25", "70cm", "33cm", "23cm", "13cm", "9cm", "6cm"};

} // namespace

// Each key falls back to the default passed when it is missing or unreadable. For online, anything
// but a JSON bool reads as false.
Station readStation(const QJsonObject &object)
{
    Station station;
    station.callsign = jsonToString(object.value(QStringLiteral("callsign")), QString());
    station.qthloc = jsonToString(object.value(QStringLiteral("qthloc")), QString());
    station.freqHz = jsonToNumber(object.value(QStringLiteral("freq_hz")), 0.0);
    station.modulation = jsonToString(object.value(QStringLiteral("modulation")), QString());
    station.submode = jsonToString(object.value(QStringLiteral("submode")), QString());
    station.powerMw = jsonToInt(object.value(QStringLiteral("power_mw")), 0);
    station.uptimeSecs = jsonToInt64(object.value(QStringLiteral("uptime_s")), 0);
    station.rxCount = jsonToInt(object.value(QStringLiteral("rx_count")), 0);
    station.txCount = jsonToInt(object.value(QStringLiteral("tx_count")), 0);
    station.errCount = jsonToInt(object.value(QStringLiteral("err_count")), 0);
    station.online = object.value(QStringLiteral("online")).toBool(false);
    station.lastSeenSecs = lastSeenSecs(object.value(QStringLiteral("last_seen")));
    return station;
}

QStringList bandFilterNames()
{
    // The same strings as kBandNamesById, highest frequency first. passes compares bandName
    // against these names directly.
    return {QStringLiteral("6cm"), QStringLiteral("9cm"), QStringLiteral("13cm"), QStringLiteral("23cm"),
            QStringLiteral("33cm"), QStringLiteral("70cm"), QStringLiteral("1.25"), QStringLiteral("2"),
            QStringLiteral("4"),   QStringLiteral("6"),   QStringLiteral("10"),   QStringLiteral("12"),
            QStringLiteral("15"),  QStringLiteral("17"),  QStringLiteral("20"),   QStringLiteral("30"),
            QStringLiteral("40"),  QStringLiteral("60"),  QStringLiteral("80"),   QStringLiteral("160"),
            QStringLiteral("630"), QStringLiteral("2200")};
}

QString bandFilterText(const QString &name)
{
    // Centimetre names are shown as they are, while the rest get the translated metre form: "20"
    // becomes "20 m".
    return name.endsWith(QStringLiteral("cm")) ? name : QCoreApplication::translate("StationsView", "%1 m").arg(name);
}

QString bandName(double freqHz)
{
    // Outside this range the truncation to whole hertz would not fit; no band is there anyway.
    if (!(freqHz > 0.0 && freqHz < 1.0e15))
        return QString();
    const int id = bandForFrequency(qint64(freqHz));
    const int known = int(sizeof(kBandNamesById) / sizeof(kBandNamesById[0]));
    // The table holds 23 entries, so only ids 1 to 22 are named. Id 0 and higher ids give an empty
    // name.
    return id > 0 && id < known ? QString::fromLatin1(kBandNamesById[id]) : QString();
}

QString formatUptime(qint64 secs)
{
    if (secs <= 0)
        return QString(kEmDash);
    // Whole hours and leftover minutes, without padding: 3725 s gives 3725/3600 = 1 and 125/60 =
    // 2, so "1 h 2 m". Zero or negative gives the dash.
    return QStringLiteral("%1 %2 %3 %4")
        .arg(QString::number(secs / 3600), QCoreApplication::translate("StationsView", "h"), QString::number((secs % 3600) / 60), QCoreApplication::translate("StationsView", "m"));
}

QDateTime toDisplayZone(const QDateTime &time, const QString &setting)
{
    return time.toTimeZone(timeZoneForSetting(setting));
}

QStringList cellTexts(const Station &station)
{
    // Twelve cells in the view's column order. Counts are shown as plain numbers even when 0.
    return {station.callsign,
            station.qthloc,
            frequencyText(station.freqHz),
            orDash(station.modulation),
            orDash(station.submode),
            powerText(station.powerMw),
            formatUptime(station.uptimeSecs),
            QString::number(station.rxCount),
            QString::number(station.txCount),
            QString::number(station.errCount),
            station.online ? QCoreApplication::translate("StationsView", "online") : QCoreApplication::translate("StationsView", "offline"),
            updatedText(station.lastSeenSecs)};
}

bool passes(const Station &station, const Filters &filters)
{
    // Every active filter must pass. An empty band or modulation means no filter.
    if (filters.onlineOnly && !station.online)
        return false;
    // A station whose band has no name fails any band filter.
    if (!filters.band.isEmpty() && bandName(station.freqHz) != filters.band)
        return false;
    if (!filters.modulation.isEmpty()
        && station.modulation.compare(filters.modulation, Qt::CaseInsensitive) != 0)
        return false;
    return true;
}

} // namespace station_rows
