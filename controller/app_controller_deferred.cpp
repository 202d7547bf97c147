// The controller's automatic steps wait for a free channel in one queue, tried on a short tick.
#include "app_controller.h"

#include "app_settings.h"

#include <QTimer>

namespace movra {

// Builds the queue on first use and keeps it for later calls. Its hooks give it four things: the
// controller's elapsed clock in milliseconds, the channel-busy test, the longest wait
// (autoSendMaxWaitSec seconds times 1000, so 30 s becomes 30000 ms) and a switch for the tick
// timer.
DeferredActions& AppController::deferredActions()
{
    if (!deferred_) {
        DeferredActions::Hooks hooks;
        hooks.nowMs = [this] { return elapsed_.elapsed(); };
        hooks.channelBusy = [this] { return isChannelBusy(); };
        hooks.maxWaitMs = [this] { return qint64(settings_.autoSendMaxWaitSec()) * 1000; };
        hooks.setTicking = [this](bool on) {
            // The timer is made the first time the queue asks for ticking. Each timeout runs
            // runDeferredActions, which ticks the queue.
            if (!deferredTimer_) {
                deferredTimer_ = makeTimer(options_.timings.deferredTickMs, false);
                connect(deferredTimer_, &QTimer::timeout, this, &AppController::runDeferredActions);
            }
            // Starts the timer only when it is inactive, so a repeated request to tick does not
            // restart a running period.
            if (on && !deferredTimer_->isActive())
                deferredTimer_->start();
            else if (!on)
                deferredTimer_->stop();
        };
        deferred_ = std::make_unique<DeferredActions>(std::move(hooks));
    }
    return *deferred_;
}

void AppController::scheduleAction(std::function<void()> step, std::function<void()> onDrop)
{
    deferredActions().schedule(std::move(step), std::move(onDrop));
}

void AppController::runDeferredActions()
{
    deferredActions().tick();
}

void AppController::clearDeferredActions()
{
    // Before first use there is no queue, and clearing must not create one.
    if (deferred_)
        deferred_->clear();
}

} // namespace movra
