// The simulated air link between two stations.
#include "air_link.h"

#include <QTimer>

#include <algorithm>

namespace movra::sim {

AirLink::AirLink(AirLinkOptions options, QObject* parent)
    : QObject(parent),
      options_(options),
      noiseA_(bench::derive_seed(options.seed, 0, 0)),
      noiseB_(bench::derive_seed(options.seed, 0, 1))
{
    timer_ = new QTimer(this);
    timer_->setTimerType(Qt::PreciseTimer);
    timer_->setInterval(std::max(1, options_.tickMs));
    connect(timer_, &QTimer::timeout, this, &AirLink::onTick);
    sigmaPower_ = options_.initialSignalPower;
    sigma_ = bench::noise_sigma_for_snr(sigmaPower_, options_.snrDb, uint32_t(kSampleRate));
}

void AirLink::start()
{
    clock_.start();
    carriedAtStart_ = carried_;
    timer_->start();
}

void AirLink::stop()
{
    timer_->stop();
}

void AirLink::setSnrDb(double snrDb)
{
    options_.snrDb = snrDb;
    sigma_ = bench::noise_sigma_for_snr(sigmaPower_, options_.snrDb, uint32_t(kSampleRate));
}

void AirLink::updateSigma()
{
    // The SNR refers to the frame on the air, so the noise follows the power of the frame
    // being played and keeps the last one between frames.
    const double use = a_.isPlaying() ? a_.lastSignalPower()
                       : b_.isPlaying() ? b_.lastSignalPower()
                                        : sigmaPower_;
    if (use > 0.0 && use != sigmaPower_) {
        sigmaPower_ = use;
        sigma_ = bench::noise_sigma_for_snr(sigmaPower_, options_.snrDb, uint32_t(kSampleRate));
    }
}

void AirLink::onTick()
{
    const double elapsedS = double(clock_.nsecsElapsed()) / 1e9;
    const uint64_t target = carriedAtStart_ + uint64_t(elapsedS * options_.speed * kSampleRate);
    if (target <= carried_)
        return;
    const uint64_t due = target - carried_;
    step(size_t(std::min<uint64_t>({due, kMaxStepSamples, roomBeforeSlowerListener()})));
    // A link held up, by the event loop or by a receiver, does not try to catch up: the
    // stations would only see a burst.
    if (carried_ < target) {
        carriedAtStart_ = carried_;
        clock_.restart();
    }
}

size_t AirLink::roomBeforeSlowerListener() const
{
    const size_t unheard = std::max(a_.unheardSamples(), b_.unheardSamples());
    return unheard < options_.maxUnheardSamples ? options_.maxUnheardSamples - unheard : 0;
}

void AirLink::step(size_t count)
{
    if (count == 0)
        return;
    fromA_.assign(count, 0.0f);
    fromB_.assign(count, 0.0f);
    updateSigma();
    bool aFrameEnded = false;
    bool bFrameEnded = false;
    a_.speak(fromA_.data(), count, &aFrameEnded);
    b_.speak(fromB_.data(), count, &bFrameEnded);

    heard_.resize(count);
    for (size_t i = 0; i < count; ++i)
        heard_[i] = fromA_[i] + float(sigma_ * noiseB_.next());
    b_.hear(heard_.data(), count);
    for (size_t i = 0; i < count; ++i)
        heard_[i] = fromB_[i] + float(sigma_ * noiseA_.next());
    a_.hear(heard_.data(), count);
    carried_ += count;

    if (aFrameEnded)
        emit frameHeard(0);
    if (bFrameEnded)
        emit frameHeard(1);
}

} // namespace movra::sim
