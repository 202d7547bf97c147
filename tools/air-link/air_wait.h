// Waiting on the simulated air link in air time: the link slows down to the pace of its slower
// receiver, so a wait for what crosses it is measured in audio carried, not in wall time.
#pragma once

#include "air_link.h"

#include <functional>

namespace movra::sim {

// Longest wall time any air wait runs, for a link that stopped for good (ms).
constexpr int kAirWaitLastResortMs = 840000;

// Runs the event loop until done() holds or the link has carried airSeconds of audio more than
// at the call; returns done(). A link that carries nothing for kAirWaitLastResortMs ends the
// wait too.
bool waitOnAir(const AirLink& link, const std::function<bool()>& done, double airSeconds);

} // namespace movra::sim
