// The publication window.
#include "publication_window.h"

#include <algorithm>

namespace movra {

qint64 publicationWindowStart(qint64 sessionSince, qint64 stationSince)
{
    // Zero or below means the time is unset; then there is no window, and nothing qualifies.
    if (sessionSince <= 0 || stationSince <= 0)
        return 0;
    return std::max(sessionSince, stationSince);
}

bool insidePublicationWindow(qint64 ts, qint64 sessionSince, qint64 stationSince)
{
    const qint64 start = publicationWindowStart(sessionSince, stationSince);
    // Example: with since-times 100 and 200, ts 150 lies outside and ts 200 lies inside.
    return start > 0 && ts >= start;
}

} // namespace movra
