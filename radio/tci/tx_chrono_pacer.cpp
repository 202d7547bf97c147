// Budget of transmit samples that refills at the audio rate.
#include "tci/tx_chrono_pacer.h"

#include <algorithm>

namespace movra::tci {

bool TxChronoPacer::admit(int64_t samples, int64_t nowMs)
{
    refill(nowMs);
    if (samples <= 0)
        return true;
    if (samples > available_)
        return false;
    available_ -= samples;
    return true;
}

void TxChronoPacer::reset()
{
    available_ = kBudgetSamples;
    remainderMs_ = 0;
    started_ = false;
}

void TxChronoPacer::refill(int64_t nowMs)
{
    if (!started_) {
        started_ = true;
        lastMs_ = nowMs;
        return;
    }
    // A clock that goes back earns nothing; a long pause earns at most the budget.
    const int64_t elapsedMs = std::clamp<int64_t>(nowMs - lastMs_, 0, 1000 * kBudgetSamples);
    lastMs_ = nowMs;
    const int64_t earned = elapsedMs * kSampleRate + remainderMs_;
    remainderMs_ = earned % 1000;
    available_ = std::min(kBudgetSamples, available_ + earned / 1000);
    if (available_ == kBudgetSamples)
        remainderMs_ = 0;
}

} // namespace movra::tci
