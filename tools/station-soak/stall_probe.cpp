// The GUI-thread stall probe.
#include "stall_probe.h"

#include <QTimer>

#include <algorithm>

namespace soak {

// The precise timer type keeps each tick's lateness down to the event loop being busy rather than
// to coarse timer rounding.
StallProbe::StallProbe(QObject* parent) : QObject(parent)
{
    timer_ = new QTimer(this);
    timer_->setTimerType(Qt::PreciseTimer);
    timer_->setInterval(kIntervalMs);
    connect(timer_, &QTimer::timeout, this, &StallProbe::onTick);
}

void StallProbe::start()
{
    clock_.start();
    // The clock restarts at zero, so the first tick's gap is measured from the call to start.
    lastNs_ = 0;
    timer_->start();
}

void StallProbe::onTick()
{
    const qint64 now = clock_.nsecsElapsed();
    const double gapMs = double(now - lastNs_) / 1e6;
    lastNs_ = now;
    // A tick arriving 25 ms after the previous one records 20 ms; worstMs_ only grows and start
    // does not reset it.
    worstMs_ = std::max(worstMs_, gapMs - kIntervalMs);
}

} // namespace soak
