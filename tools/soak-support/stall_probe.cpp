// The GUI-thread stall probe.
#include "stall_probe.h"

#include <QTimer>

namespace soak {

StallProbe::StallProbe(QObject* parent) : QObject(parent)
{
    timer_ = new QTimer(this);
    // A precise timer keeps the ticks close to 5 ms, so the lateness measured is the thread's and
    // not the timer's rounding.
    timer_->setTimerType(Qt::PreciseTimer);
    timer_->setInterval(kIntervalMs);
    connect(timer_, &QTimer::timeout, this, &StallProbe::onTick);
}

void StallProbe::start()
{
    clock_.start();
    // Reset together with the clock, so the first tick is measured from start().
    lastNs_ = 0;
    timer_->start();
}

void StallProbe::onTick()
{
    const qint64 now = clock_.nsecsElapsed();
    // Ticks 12 ms apart give 12 − 5 = 7 ms late; an early tick gives a negative value, which the
    // tally counts as 0.
    const double lateMs = double(now - lastNs_) / 1e6 - kIntervalMs;
    lastNs_ = now;
    all_.add(lateMs);
    if (watching_)
        watched_.add(lateMs);
}

} // namespace soak
