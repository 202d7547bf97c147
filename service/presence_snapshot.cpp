// JSON form of the presence report: optional members only when they carry a value.
#include "presence_snapshot.h"

#include "service_time.h"

namespace movra {

// Builds a new object on each call; callsign, qthloc, power_mw, power_max_w, ptt_type, app_version
// and started_at appear only when they carry a value, and every other member is written every
// time, so a reader can tell an unset value from a zero or empty one.
QJsonObject PresenceSnapshot::toJson() const
{
    QJsonObject json;
    if (!callsign.isEmpty())
        json.insert(QStringLiteral("callsign"), callsign);
    if (!qthloc.isEmpty())
        json.insert(QStringLiteral("qthloc"), qthloc);
    // A JSON number is a double, which holds every whole frequency up to 2^53 Hz exactly.
    json.insert(QStringLiteral("freq_hz"), static_cast<double>(freqHz));
    json.insert(QStringLiteral("modulation"), modulation);
    json.insert(QStringLiteral("submode"), submode);
    if (powerMw > 0)
        json.insert(QStringLiteral("power_mw"), powerMw);
    if (powerMaxW > 0)
        json.insert(QStringLiteral("power_max_w"), powerMaxW);
    json.insert(QStringLiteral("is_control_ready"), isControlReady);
    json.insert(QStringLiteral("is_power_managed"), isPowerManaged);
    if (!pttType.isEmpty())
        json.insert(QStringLiteral("ptt_type"), pttType);
    if (!appVersion.isEmpty())
        json.insert(QStringLiteral("app_version"), appVersion);
    json.insert(QStringLiteral("profile"), profile);
    // 0 stands for an unknown start; 86400, for example, is written as "1970-01-02
    // 00:00:00+00:00".
    if (startedAt > 0)
        json.insert(QStringLiteral("started_at"), formatUtcTimestamp(startedAt));
    json.insert(QStringLiteral("rx_count"), rxCount);
    json.insert(QStringLiteral("tx_count"), txCount);
    json.insert(QStringLiteral("err_count"), errCount);
    // Always written, so the last report before quitting carries false.
    json.insert(QStringLiteral("is_online"), isOnline);
    return json;
}

} // namespace movra
