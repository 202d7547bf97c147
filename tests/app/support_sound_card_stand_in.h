// A sound card the window tests control: its input can be lost and given back as a sound server
// that stops and starts again, and each playback plays out, runs until stopped, breaks off, or
// is refused at its start the way a vanished sound server refuses it (the reason follows from
// the event loop, as from the sound card's own thread).
#pragma once

#include "audio_transport.h"

#include <vector>

namespace movra::test {

class SoundCardStandIn : public AudioTransport {
    Q_OBJECT
public:
    // How the next playbacks go.
    enum class Playback { PlaysOut, Never, BreaksOff, Refused };

    explicit SoundCardStandIn(QObject* parent = nullptr) : AudioTransport(parent) {}

    // How the next playbacks go.
    void setPlayback(Playback playback) { playback_ = playback; }
    // The open input goes away; capture starts fail until the input is given back.
    void loseInput();
    // No input from the start, as before the sound server runs; given back as a lost one is.
    void withholdInput() { inputAvailable_ = false; }
    // Capture may start again.
    void giveInputBack() { inputAvailable_ = true; }
    // Playback starts asked for, refused ones included.
    int playbackStarts() const { return playbackStarts_; }

    bool startCapture() override;
    void stopCapture() override {}
    bool startPlayback(const float* samples, size_t count, size_t loopFrom) override;
    bool startPlayback(const float* samples, size_t count) override;
    void stopPlayback() override;
    bool isCapturing() const override { return false; }
    int sampleRate() const override { return 12000; }
    QString inputDescription() const override { return QStringLiteral("stand-in input"); }
    QString outputDescription() const override { return QStringLiteral("stand-in output"); }
    std::vector<float> takeCaptured() override { return {}; }
    void setGainDb(double) override {}
    void setDebug(bool) override {}

private:
    // Emits the playback's end unless a later start or a stop came first.
    void endPlaybackOf(int run, bool broken);
    // Emits the playback's start once, unless a later start or a stop came first.
    void tellActive(int run);

    Playback playback_ = Playback::PlaysOut;
    bool inputAvailable_ = true;
    int playbackStarts_ = 0;
    int run_ = 0;
    // The last playback run whose start has been reported.
    int activeTold_ = 0;
};

} // namespace movra::test
