// The sound-card stand-in of the transmit tests.
#include "support_playback_transport.h"

#include <QTimer>

namespace movra::test {

bool PlaybackTransport::startPlayback(const float* samples, size_t count)
{
    return startPlayback(samples, count, count);
}

bool PlaybackTransport::startPlayback(const float* samples, size_t count, size_t loopFrom)
{
    ++starts_;
    played_.assign(samples, samples + count);
    parts_.push_back({played_, loopFrom < count});
    if (ending_ == Ending::RefusesStart)
        return false;
    playing_ = true;
    const int generation = ++generation_;
    note("audio start");
    // Reported from the event loop, as a transport on its own thread would.
    activeTold_ = false;
    QTimer::singleShot(0, this, [this, generation] {
        if (generation == generation_)
            tellActive();
    });
    if (ending_ == Ending::PlaysOut && loopFrom >= count)
        QTimer::singleShot(20, this, [this, generation] { endPlaybackOf(generation); });
    if (ending_ == Ending::FailsWhilePlaying) {
        QTimer::singleShot(20, this, [this, generation] {
            if (generation != generation_ || !playing_)
                return;
            tellActive();
            emit playbackFailed(QStringLiteral("device removed"));
            endPlayback();
        });
    }
    return true;
}

void PlaybackTransport::stopPlayback()
{
    ++stops_;
    endPlayback();
}

void PlaybackTransport::endPlaybackOf(int generation)
{
    if (generation != generation_ || !playing_)
        return;
    // A starved event loop may run this timer before the start's zero timer: a real transport
    // always says it started before it says it ended.
    tellActive();
    endPlayback();
}

void PlaybackTransport::endPlayback()
{
    if (!playing_)
        return;
    playing_ = false;
    note("audio end");
    emit playbackActive(false);
}

void PlaybackTransport::tellActive()
{
    if (activeTold_)
        return;
    activeTold_ = true;
    emit playbackActive(true);
}

void PlaybackTransport::note(const char* event)
{
    if (log_)
        log_(QString::fromLatin1(event));
}

} // namespace movra::test
