// A sound-card stand-in for transmit tests: it records what is played and ends each playback
// the way the test chooses (played out, never, failing midway, or refusing to start).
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
    // Called with "audio start" and "audio end" as the playback starts and ends.
    void setEventLog(std::function<void(const QString&)> log) { log_ = std::move(log); }
    // Playback starts and stops asked for.
    int starts() const { return starts_; }
    int stops() const { return stops_; }

    using AudioTransport::startPlayback;
    bool startCapture() override { return true; }
    void stopCapture() override {}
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

    void note(const char* event);

    Ending ending_ = Ending::PlaysOut;
    std::function<void(const QString&)> log_;
    std::vector<float> played_;
    bool playing_ = false;
    int starts_ = 0;
    int stops_ = 0;
};

} // namespace movra::test
