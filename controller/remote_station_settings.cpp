// Reading and checking remote station settings.
#include "remote_station_settings.h"

#include "band_plan.h"

#include <QJsonValue>

#include <algorithm>
#include <cmath>

namespace movra {

namespace {

// Whole hertz of a JSON number; 0 for anything that is no finite number in range.
qint64 wholeHertz(const QJsonValue& value)
{
    // A missing value or a non-number reads as 0.0 and then returns 0.
    const double hz = value.toDouble(0.0);
    // Beyond this a cast to 64 bits is undefined; no band lies there anyway.
    if (!std::isfinite(hz) || hz <= 0.0 || hz >= 9.0e18)
        return 0;
    // The fraction is cut toward zero: 14074000.9 gives 14074000.
    return qint64(std::trunc(hz));
}

bool isRemoteModulation(const QString& modulation)
{
    // The comparison is case-sensitive; readRemoteStationSettings upper-cases first, so "ssb" is
    // accepted.
    return modulation == QLatin1String("SSB") || modulation == QLatin1String("AM")
           || modulation == QLatin1String("FM");
}

} // namespace

RemoteStationSettings readRemoteStationSettings(const QJsonObject& data)
{
    RemoteStationSettings s;
    s.stationId = data.value(QLatin1String("station_id")).toString();
    s.freqHz = wholeHertz(data.value(QLatin1String("freq_hz")));
    s.modulation = data.value(QLatin1String("modulation")).toString().trimmed().toUpper();
    s.submode = data.value(QLatin1String("submode")).toString().trimmed().toUpper();
    // A missing or non-numeric power reads as -1, which means it is not applied.
    s.powerMw = data.value(QLatin1String("power_mw")).toInt(-1);
    return s;
}

bool isForBoundStation(const QString& stationId, const QString& boundStationId)
{
    return !stationId.isEmpty() && stationId == boundStationId;
}

RemoteSettingsRefusal checkRemoteStationValues(const RemoteStationSettings& settings,
                                               const std::function<bool(int)>& bandEnabled)
{
    if (settings.freqHz <= 0 || !isRemoteModulation(settings.modulation))
        return RemoteSettingsRefusal::InvalidValues;
    const int band = bandForFrequency(settings.freqHz);
    // Band 0 means the frequency lies in no band of the plan. A missing bandEnabled function
    // refuses every frequency.
    if (band == 0 || !bandEnabled || !bandEnabled(band))
        return RemoteSettingsRefusal::OutsideBands;
    return RemoteSettingsRefusal::None;
}

int remotePowerWatts(int powerMw, int maxW)
{
    const int limit = std::max(1, maxW);
    // Example: 1500 mW gives 1.5 W, which rounds to 2. 400 mW rounds to 0 and is raised to 1. With
    // maxW 0 or below, the result is always 1.
    const long watts = std::lround(double(powerMw) / 1000.0);
    return int(std::clamp<long>(watts, 1, limit));
}

} // namespace movra
