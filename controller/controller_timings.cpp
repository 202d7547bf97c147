// The system clock of the controller.
#include "controller_timings.h"

#include <QDateTime>

namespace movra {

ControllerClock ControllerClock::system()
{
    ControllerClock clock;
    clock.wallMs = [] { return QDateTime::currentMSecsSinceEpoch(); };
    return clock;
}

} // namespace movra
