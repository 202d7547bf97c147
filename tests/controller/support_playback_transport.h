// A sound-card stand-in for transmit tests: it records what is played and ends each playback
// the way the test chooses (played out, never, failing midway, or refusing to start). A looping
// playback runs until it is stopped or fails.
#pragma once

#include "audio_transport.h"

#include <functional>
#include <vector>

namespace movra::test {

class PlaybackTransport : public AudioTransport {
    Q_OBJECT
public:
    // How a playback ends.
    enum class Ending { PlaysOut, Never, FailsWhilePlaying, RefusesStart };

    explicit PlaybackTransport(QObject* parent = nullptr) : AudioTransport(parent) {}

    // The ending of the next playbacks.
    void setEnding(Ending ending) { ending_ = ending; }
    // The samples of the last playback start.
    const std::vector<float>& played() const { return played_; }
    // One playback start: its samples and whether it loops.
    struct Part {
        std::vector<float> samples;
        bool loops = false;
    };
    // Every playback start, in order.
    const std::vector<Part>& parts() const { return parts_; }
    // Called with "audio start" and "audio end" as the playback starts and ends.
    void setEventLog(std::function<void(const QString&)> log) { log_ = std::move(log); }
    // Playback starts and stops asked for.
    int starts() const { return starts_; }
    int stops() const { return stops_; }

    bool startCapture() override { return true; }
    void stopCapture() override {}
    bool startPlayback(const float* samples, size_t count, size_t loopFrom) override;
    bool startPlayback(const float* samples, size_t count) override;
    void stopPlayback() override;
    bool isCapturing() const override { return false; }
    int sampleRate() const override { return 12000; }
    QString inputDescription() const override { return QStringLiteral("test input"); }
    QString outputDescription() const override { return QStringLiteral("test output"); }
    std::vector<float> takeCaptured() override { return {}; }
    void setGainDb(double) override {}
    void setDebug(bool) override {}

private:
    void endPlayback();
    // Emits the playback's start once per playback.
    void tellActive();
    // Ends the playback started as number generation, unless another has started since.
    void endPlaybackOf(int generation);

    void note(const char* event);

    Ending ending_ = Ending::PlaysOut;
    std::function<void(const QString&)> log_;
    std::vector<float> played_;
    std::vector<Part> parts_;
    int generation_ = 0;
    bool playing_ = false;
    // Whether the open playback's start has been reported.
    bool activeTold_ = false;
    int starts_ = 0;
    int stops_ = 0;
};

} // namespace movra::test
