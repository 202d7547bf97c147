// The clocks the file automation reads, replaceable so tests can steer time.
#pragma once

#include <QtGlobal>

#include <functional>

namespace movra {

struct AutomationClock {
    // Wall-clock time, milliseconds since the epoch: compared with file modification times.
    std::function<qint64()> wallMs;
    // A monotonic clock in milliseconds: measures the pause between outbox transmissions.
    std::function<qint64()> steadyMs;

    // The computer's own clocks.
    static AutomationClock system();
};

} // namespace movra
