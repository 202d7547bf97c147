// The sound-card stand-in of the transmit tests.
#include "support_playback_transport.h"

#include <QTimer>

namespace movra::test {

bool PlaybackTransport::startPlayback(const float* samples, size_t count)
{
    ++starts_;
    played_.assign(samples, samples + count);
    if (ending_ == Ending::RefusesStart)
        return false;
    playing_ = true;
    note("audio start");
    // Reported from the event loop, as a transport on its own thread would.
    QTimer::singleShot(0, this, [this] { emit playbackActive(true); });
    if (ending_ == Ending::PlaysOut)
        QTimer::singleShot(20, this, [this] { endPlayback(); });
    if (ending_ == Ending::FailsWhilePlaying) {
        QTimer::singleShot(20, this, [this] {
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

void PlaybackTransport::endPlayback()
{
    if (!playing_)
        return;
    playing_ = false;
    note("audio end");
    emit playbackActive(false);
}

void PlaybackTransport::note(const char* event)
{
    if (log_)
        log_(QString::fromLatin1(event));
}

} // namespace movra::test
