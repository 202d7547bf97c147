// The warm-up after a capture start, ended only by the timer of the newest start.
#include "receive_warmup.h"

#include <QTimer>

namespace movra {

ReceiveWarmup::ReceiveWarmup(int durationMs, std::function<void(bool)> setWarmup, QObject* parent)
    : QObject(parent), durationMs_(durationMs), setWarmup_(std::move(setWarmup))
{
}

void ReceiveWarmup::begin()
{
    const quint64 generation = ++generation_;
    active_ = true;
    setWarmup_(true);
    QTimer::singleShot(durationMs_, Qt::PreciseTimer, this, [this, generation] {
        // An older start's timer finds a later generation and leaves that warm-up alone.
        if (generation != generation_)
            return;
        active_ = false;
        setWarmup_(false);
    });
}

} // namespace movra
