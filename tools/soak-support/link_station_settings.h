// Settings of a station that only ever meets its partner on the simulated air link.
#pragma once

#include <QString>

class AppSettings;

namespace soak {

// Push-to-talk by hand, no CAT, no TCI (its host on loopback), no file automation and no
// automatic answers, under the given callsign: the station sends only what the run asks.
void prepareLinkStation(AppSettings& settings, const QString& call);

} // namespace soak
