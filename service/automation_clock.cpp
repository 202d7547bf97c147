// The computer's clocks for the file automation.
#include "automation_clock.h"

#include <QDateTime>
#include <QElapsedTimer>

namespace movra {

AutomationClock AutomationClock::system()
{
    AutomationClock clock;
    clock.wallMs = [] { return QDateTime::currentMSecsSinceEpoch(); };
    clock.steadyMs = [] {
        // The static timer starts on the first call of steadyMs, so steady time counts from that
        // moment and every clock made by system() shares that origin.
        static QElapsedTimer started = [] {
            QElapsedTimer t;
            t.start();
            return t;
        }();
        return started.elapsed();
    };
    return clock;
}

} // namespace movra
