// Reconnection back-off of the web-service channel.
#include "reconnect_backoff.h"

#include <algorithm>

namespace movra {

int reconnectWaitMs(int attempts, int baseMs, int maxMs)
{
    const int doublings = std::clamp(attempts, 0, 3);
    const long long wait = static_cast<long long>(baseMs) << doublings;
    return static_cast<int>(std::min<long long>(wait, maxMs));
}

} // namespace movra
