// Station settings sent down by the web service (frequency, modulation, submode, power): how the
// message is read and checked, and the power it sets. Pure functions; the controller applies
// them to the transceiver and stores them.
#pragma once

#include <QJsonObject>
#include <QString>
#include <QtGlobal>

#include <functional>

namespace movra {

// One "station_settings" message, read.
struct RemoteStationSettings {
    QString stationId;    // the station the message is for
    qint64 freqHz = 0;    // whole hertz (fractions cut toward zero); 0 when missing or unusable
    QString modulation;   // trimmed, upper-cased: "SSB", "AM" or "FM" when valid
    QString submode;      // trimmed, upper-cased, not checked
    int powerMw = -1;     // milliwatts; applied only when above 0
};

// Reads the message's "data" object.
RemoteStationSettings readRemoteStationSettings(const QJsonObject& data);

// The message is meant for this station: its id is not empty and equals the bound station's
// (letter case counts); boundStationId is empty when no station is bound.
bool isForBoundStation(const QString& stationId, const QString& boundStationId);

// What is wrong with the values of a message.
enum class RemoteSettingsRefusal {
    None,           // may be applied
    InvalidValues,  // frequency 0 or below, or a modulation other than SSB, AM, FM
    OutsideBands,   // the frequency lies in no band enabled for operation
};

// Checks frequency and modulation, and that the frequency lies in a band of the band plan that
// bandEnabled (asked with its band id) allows.
RemoteSettingsRefusal checkRemoteStationValues(const RemoteStationSettings& settings,
                                               const std::function<bool(int)>& bandEnabled);

// The transmit power in watts for powerMw: rounded half away from zero, bounded to
// 1 .. max(1, maxW).
int remotePowerWatts(int powerMw, int maxW);

} // namespace movra
