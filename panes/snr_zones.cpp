// SNR zones and their hysteresis.
#include "snr_zones.h"

#include <cmath>

namespace {

constexpr int kTopZone = 7;
constexpr double kZoneThresholds[kTopZone + 1] = {-1e9, -9.0, -8.0, -5.0, -4.0, -2.0, 0.5, 3.0};

} // namespace

double snrZoneThreshold(int zone)
{
    return kZoneThresholds[qBound(0, zone, kTopZone)];
}

int snrZoneOf(double snrDb)
{
    for (int zone = kTopZone; zone >= 0; --zone) {
        if (snrDb >= kZoneThresholds[zone]) // false for NaN, which so falls to zone 0
            return zone;
    }
    return 0;
}

int updateZoneHysteresis(ZoneHysteresis &state, double snrDb, qint64 nowMs, double marginDb,
                         qint64 holdMs)
{
    const int target = snrZoneOf(snrDb);
    if (state.zone < 0) {
        state.zone = target;
        return state.zone;
    }
    if (target == state.zone) {
        state.pendingSinceMs = 0;
        return state.zone;
    }
    // Only the edge next to the shown zone counts, whichever zone the value lies in.
    const double edge = target > state.zone ? snrZoneThreshold(state.zone + 1)
                                            : snrZoneThreshold(state.zone);
    if (std::fabs(snrDb - edge) < marginDb) {
        state.pendingSinceMs = 0;
    } else if (state.pendingSinceMs == 0) {
        state.pendingSinceMs = nowMs;
    } else if (nowMs - state.pendingSinceMs >= holdMs) {
        state.zone = target;
        state.pendingSinceMs = 0;
    }
    return state.zone;
}

void resetZoneHysteresis(ZoneHysteresis &state)
{
    state = ZoneHysteresis{};
}
