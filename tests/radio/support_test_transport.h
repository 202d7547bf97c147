// An audio transport for tests: capture is fed by the test, playback is recorded, and the
// shared capture delivery (DC blocker, gain, bounded buffer) is the real one.
#pragma once

#include "audio_transport.h"
#include "capture_buffer.h"

#include <vector>

class TestTransport : public AudioTransport {
    Q_OBJECT
public:
    // clock steers the drop-report interval; empty for the system clock.
    explicit TestTransport(CaptureBuffer::Clock clock = {}, QObject* parent = nullptr);

    // Delivers samples as if the input had produced them (at 12000 Hz).
    void feedCapture(const std::vector<float>& samples);
    // The samples of the last playback start.
    const std::vector<float>& played() const { return played_; }
    // The capture buffer, for inspecting what is held.
    CaptureBuffer& buffer() { return buffer_; }

    using AudioTransport::startPlayback;
    bool startCapture() override;
    void stopCapture() override;
    bool startPlayback(const float* samples, size_t count) override;
    void stopPlayback() override;
    bool isCapturing() const override { return capturing_; }
    int sampleRate() const override { return 12000; }
    QString inputDescription() const override { return QStringLiteral("test input"); }
    QString outputDescription() const override { return QStringLiteral("test output"); }
    std::vector<float> takeCaptured() override { return buffer_.take(); }
    void setGainDb(double dB) override { buffer_.setGainDb(dB); }
    void setDebug(bool) override {}

private:
    CaptureBuffer buffer_;
    std::vector<float> played_;
    bool capturing_ = false;
};
