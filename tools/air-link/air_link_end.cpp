// One station's end of the simulated air link.
#include "air_link_end.h"

#include <QTimer>

#include <algorithm>

namespace movra::sim {

namespace {

// Mean square of the samples that are not exact silence (the lead-in zeros of a transmission
// would otherwise dilute the frame's power).
double nonSilentPower(const float* samples, size_t count)
{
    double sum = 0.0;
    size_t n = 0;
    for (size_t i = 0; i < count; ++i) {
        if (samples[i] != 0.0f) {
            sum += double(samples[i]) * double(samples[i]);
            ++n;
        }
    }
    // With no non-zero sample the result is 0, which startPlayback takes to mean keep the previous
    // power.
    return n ? sum / double(n) : 0.0;
}

} // namespace

AirLinkEnd::AirLinkEnd(QObject* parent) : AudioTransport(parent) {}

bool AirLinkEnd::startCapture()
{
    buffer_.restartStream();
    capturing_ = true;
    return true;
}

void AirLinkEnd::stopCapture()
{
    capturing_ = false;
}

bool AirLinkEnd::startPlayback(const float* samples, size_t count)
{
    // Null or empty audio is refused, and the current playback is left as it was.
    if (!samples || count == 0)
        return false;
    playback_.assign(samples, samples + count);
    playPos_ = 0;
    playing_ = true;
    startReported_ = false;
    endDue_ = false;
    ++started_;
    frameEnd_ = count;
    // frameEnd_ ends up one past the last non-zero sample: 10 samples whose last three are zero
    // give 7, and an all-zero frame gives 0.
    while (frameEnd_ > 0 && samples[frameEnd_ - 1] == 0.0f)
        --frameEnd_;
    const double power = nonSilentPower(samples, count);
    if (power > 0.0)
        signalPower_ = power;
    const quint64 seq = ++playbackSeq_;
    // The start is reported from the event loop; seq drops the report if a later startPlayback or
    // a stopPlayback has run in between.
    QTimer::singleShot(0, this, [this, seq] {
        if (seq != playbackSeq_ || !playing_)
            return;
        startReported_ = true;
        emit playbackActive(true);
        // If speak reached the end before the start was reported, the end is reported here, so
        // listeners always see true before false.
        if (endDue_) {
            playing_ = false;
            emit playbackActive(false);
        }
    });
    return true;
}

void AirLinkEnd::stopPlayback()
{
    playing_ = false;
    playback_.clear();
    playPos_ = 0;
    // Invalidates a pending start report; no playbackActive(false) is sent from here.
    ++playbackSeq_;
}

size_t AirLinkEnd::speak(float* out, size_t count, bool* frameEnded)
{
    *frameEnded = false;
    // Once the frame has run out, no more audio is given until the next startPlayback.
    if (!playing_ || endDue_)
        return 0;
    const size_t n = std::min(count, playback_.size() - playPos_);
    for (size_t i = 0; i < n; ++i)
        out[i] += playback_[playPos_ + i];
    *frameEnded = playPos_ < frameEnd_ && playPos_ + n >= frameEnd_;
    playPos_ += n;
    if (playPos_ >= playback_.size()) {
        ++ended_;
        endDue_ = true;
        playback_.clear();
        playPos_ = 0;
        // Before the start is reported, playing_ stays true and the deferred report sends both
        // states in order.
        if (startReported_) {
            playing_ = false;
            emit playbackActive(false);
        }
    }
    return n;
}

void AirLinkEnd::hear(const float* samples, size_t count)
{
    // Audio heard while capture is stopped is dropped, not buffered.
    if (capturing_ && count > 0)
        deliverCaptured(buffer_, samples, count);
}

} // namespace movra::sim
