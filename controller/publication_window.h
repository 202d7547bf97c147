// The publication window: messages are published only from the later of the start of the
// login session and the start of the binding to the current station.
#pragma once

#include <QtGlobal>

namespace movra {

// Start of the window in epoch seconds: the later of the two times, 0 (no window) when either
// is 0 or less.
qint64 publicationWindowStart(qint64 sessionSince, qint64 stationSince);

// A message of epoch second ts lies inside the window (both times set, ts at or after each).
bool insidePublicationWindow(qint64 ts, qint64 sessionSince, qint64 stationSince);

} // namespace movra
