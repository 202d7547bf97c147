// Waiting on the simulated air link in air time.
#include "air_wait.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QThread>

namespace movra::sim {

namespace {

constexpr int kPollMs = 10;

} // namespace

bool waitOnAir(const AirLink& link, const std::function<bool()>& done, double airSeconds)
{
    // The target is counted in samples from the link's count at the call, so a link that slows
    // down stretches the wait in wall time.
    const uint64_t until = link.samplesCarried() + uint64_t(airSeconds * AirLink::kSampleRate);
    uint64_t lastCarried = link.samplesCarried();
    QDeadlineTimer stalled(kAirWaitLastResortMs);
    while (!done()) {
        if (link.samplesCarried() >= until)
            return done();
        if (link.samplesCarried() != lastCarried) {
            lastCarried = link.samplesCarried();
            // Any progress restarts the last-resort timer; only a link that carries nothing for
            // the whole span ends the wait early.
            stalled.setRemainingTime(kAirWaitLastResortMs);
        } else if (stalled.hasExpired()) {
            return done();
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents, kPollMs);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QThread::msleep(kPollMs);
    }
    return true;
}

} // namespace movra::sim
