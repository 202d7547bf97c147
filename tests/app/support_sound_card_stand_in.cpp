// The window tests' sound card.
#include "support_sound_card_stand_in.h"

#include <QTimer>

namespace movra::test {

namespace {

// How long a playback that ends by itself lasts, in ms.
constexpr int kPlaybackMs = 20;

} // namespace

void SoundCardStandIn::loseInput()
{
    inputAvailable_ = false;
    emit captureLost(QStringLiteral("the sound server stopped it (error: fatal)"));
}

bool SoundCardStandIn::startCapture()
{
    if (!inputAvailable_)
        emit captureFailed(QStringLiteral("no sound server"));
    return inputAvailable_;
}

bool SoundCardStandIn::startPlayback(const float* samples, size_t count)
{
    return startPlayback(samples, count, count);
}

bool SoundCardStandIn::startPlayback(const float* /*samples*/, size_t count, size_t /*loopFrom*/)
{
    ++playbackStarts_;
    const int run = ++run_;
    if (count == 0)
        return false;
    if (playback_ == Playback::Refused) {
        QTimer::singleShot(0, this, [this] {
            emit playbackFailed(QStringLiteral("QAudioSink start error 4"));
        });
        return false;
    }
    QTimer::singleShot(0, this, [this, run] { tellActive(run); });
    if (playback_ == Playback::PlaysOut || playback_ == Playback::BreaksOff) {
        const bool broken = playback_ == Playback::BreaksOff;
        QTimer::singleShot(kPlaybackMs, this, [this, run, broken] { endPlaybackOf(run, broken); });
    }
    return true;
}

void SoundCardStandIn::tellActive(int run)
{
    if (run != run_ || activeTold_ == run)
        return;
    activeTold_ = run;
    emit playbackActive(true);
}

void SoundCardStandIn::stopPlayback()
{
    ++run_;
}

void SoundCardStandIn::endPlaybackOf(int run, bool broken)
{
    if (run != run_)
        return;
    // A starved event loop may run this timer before the start's zero timer: a real sound
    // card always says it started before it says it ended.
    tellActive(run);
    ++run_;
    if (broken)
        emit playbackFailed(QStringLiteral("device removed"));
    emit playbackActive(false);
}

} // namespace movra::test
