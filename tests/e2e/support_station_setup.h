// What the end-to-end tests give the real program before it starts: the station's own
// settings (keyed through rigctld, the test's sound paths).
#pragma once

#include <QString>
#include <QtGlobal>

class AppSettings;

namespace movra::test {

class SoundPaths;

// The station's callsign and its correspondent in the To field.
inline const QString kStationCallsign = QStringLiteral("R1ABC");
inline const QString kStationCorrespondent = QStringLiteral("R2AB");

// A station on loopback, keyed by rigctld at rigPort, playing and recording through the test's
// sound paths, in English, sending in a short mode to the correspondent.
void useKeyedStation(AppSettings& settings, quint16 rigPort, const SoundPaths& sound);

} // namespace movra::test
