// The shown list of the service's stations, with a bound on the stations notices add.
#include "station_list.h"

namespace movra {

namespace {

QString stationIdOf(const QJsonValue& station)
{
    return station.toObject().value(QStringLiteral("station_id")).toString();
}

} // namespace

void StationList::replaceAll(const QJsonArray& stations)
{
    stations_ = stations;
    noticed_.clear();
}

void StationList::applyNotice(const QJsonObject& station)
{
    const QString id = stationIdOf(station);
    const int index = indexOf(id);
    if (index >= 0) {
        stations_.replace(index, station);
        // A stranger heard again is kept as the newest one.
        if (noticed_.removeOne(id))
            noticed_.append(id);
        return;
    }
    if (noticed_.size() >= kMaxNoticed)
        dropOldestNoticed();
    stations_.append(station);
    noticed_.append(id);
}

int StationList::indexOf(const QString& stationId) const
{
    for (int i = 0; i < stations_.size(); ++i) {
        if (stationIdOf(stations_.at(i)) == stationId)
            return i;
    }
    return -1;
}

void StationList::dropOldestNoticed()
{
    const int index = indexOf(noticed_.takeFirst());
    if (index >= 0)
        stations_.removeAt(index);
}

} // namespace movra
