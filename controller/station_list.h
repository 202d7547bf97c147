// The list of the service's stations that the controller shows: the service's last full list
// plus the stations that single notices added since, the latter bounded.
#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QStringList>

namespace movra {

// Keeps the stations in the service's order; a notice replaces its station in place or adds
// it at the end. Stations added by notices are strangers until the next full list: at most
// kMaxNoticed of them are kept, and the one noticed longest ago goes first.
class StationList {
public:
    // Most stations that notices may add beyond the last full list.
    static constexpr int kMaxNoticed = 1000;

    // Takes the service's full list; what notices added before is forgotten.
    void replaceAll(const QJsonArray& stations);
    // A notice of one station: replaces the entry with its "station_id" or adds it.
    void applyNotice(const QJsonObject& station);
    // The stations in force.
    const QJsonArray& stations() const { return stations_; }

private:
    int indexOf(const QString& stationId) const;
    void dropOldestNoticed();

    QJsonArray stations_;
    QStringList noticed_;  // ids of the stations notices added, the one noticed longest ago first
};

} // namespace movra
