// What the end-to-end tests give the real program before it starts: the station's own
// settings (keyed through rigctld, the test's sound paths) and a service session kept from
// an earlier run.
#pragma once

#include <QString>
#include <QtGlobal>

class AppSettings;

namespace movra::test {

class FakeService;
class SoundPaths;

// The station's callsign and its correspondent in the To field.
inline const QString kStationCallsign = QStringLiteral("R1ABC");
inline const QString kStationCorrespondent = QStringLiteral("R2AB");

// A station on loopback, keyed by rigctld at rigPort, playing and recording through the test's
// sound paths, in English, sending in a short mode to the correspondent.
void useKeyedStation(AppSettings& settings, quint16 rigPort, const SoundPaths& sound);

// Registers the station at the fake service as the user op1's "Home" at KO85; returns the
// station's id.
QString addServiceStation(FakeService& service);

// A service session the station kept from an hour ago: op1's name and token, the station's id
// and its locator, so the program resumes the session at its start without a login.
void useKeptServiceSession(AppSettings& settings, FakeService& service, const QString& stationId);

} // namespace movra::test
