// One station's end of the simulated air link: an audio transport whose playback the link
// carries to the other station and whose capture is what the link lets this station hear.
#pragma once

#include "audio_transport.h"
#include "capture_buffer.h"

#include <cstddef>
#include <vector>

namespace movra::sim {

class AirLinkEnd : public AudioTransport {
    Q_OBJECT
public:
    explicit AirLinkEnd(QObject* parent = nullptr);

    // --- AudioTransport ---

    bool startCapture() override;
    void stopCapture() override;
    using AudioTransport::startPlayback;
    // Queues the samples for the link and reports the start from the event loop, as a
    // transport on its own thread would.
    bool startPlayback(const float* samples, size_t count) override;
    void stopPlayback() override;
    bool isCapturing() const override { return capturing_; }
    int sampleRate() const override { return 12000; }
    QString inputDescription() const override { return QStringLiteral("simulated air"); }
    QString outputDescription() const override { return QStringLiteral("simulated air"); }
    std::vector<float> takeCaptured() override { return buffer_.take(); }
    void setGainDb(double dB) override { buffer_.setGainDb(dB); }
    void setDebug(bool) override {}

    // --- The link's side ---

    // Adds up to count samples of the running playback to out; returns how many it added.
    // *frameEnded is set when the last non-silent sample went out in this call (the end of the
    // frame's audio). When the last sample has gone, the playback ends and
    // playbackActive(false) is emitted.
    size_t speak(float* out, size_t count, bool* frameEnded);
    // Delivers what this station hears to its capture buffer while capture is open.
    void hear(const float* samples, size_t count);
    // Samples heard but not yet taken by the receiver; 0 while capture is closed, since then
    // nobody is expected to take them.
    size_t unheardSamples() const { return capturing_ ? buffer_.bufferedSamples() : 0; }
    // A playback is queued or running.
    bool isPlaying() const { return playing_; }
    // Mean square of the non-silent samples of the last playback; 0 before the first.
    double lastSignalPower() const { return signalPower_; }
    // Playbacks started and played out.
    int playbacksStarted() const { return started_; }
    int playbacksEnded() const { return ended_; }

private:
    CaptureBuffer buffer_;
    bool capturing_ = false;
    std::vector<float> playback_;
    size_t playPos_ = 0;
    size_t frameEnd_ = 0; // one past the last non-silent sample
    bool playing_ = false;
    // The start has been reported; the end is reported only after it.
    bool startReported_ = false;
    bool endDue_ = false;
    quint64 playbackSeq_ = 0;
    double signalPower_ = 0.0;
    int started_ = 0;
    int ended_ = 0;
};

} // namespace movra::sim
