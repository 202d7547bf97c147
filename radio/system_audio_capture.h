// Capture of the mix that the computer plays on its default output, whatever program makes
// it. One small contract with one implementation per sound system: open, read whatever was
// captured since the last read as whole frames, close, the format of those frames, and whether
// an open capture has broken off.
#pragma once

#include <QAudioFormat>
#include <QByteArray>
#include <QDeadlineTimer>

#include <functional>
#include <memory>

class SystemAudioCapture {
public:
    virtual ~SystemAudioCapture();

    // Sets up and starts the capture; false when the sound system offers none, or does not
    // answer by the deadline.
    virtual bool open(const QDeadlineTimer& deadline) = 0;
    // Everything captured since the last call, as whole frames of format(); empty when
    // nothing is pending, when only silence played, or when the capture is not open.
    virtual QByteArray read() = 0;
    // Stops the capture and releases everything; safe to call repeatedly.
    virtual void close() = 0;
    // Rate, channel count and sample format of the frames that read returns.
    virtual QAudioFormat format() const = 0;
    // The open capture broke off (its sound system went away): nothing more comes until it is
    // closed and opened anew. Safe from any thread.
    virtual bool lost() const = 0;
};

// Makes a fresh, closed capture object.
using SystemAudioCaptureFactory = std::function<std::unique_ptr<SystemAudioCapture>()>;

// The capture of this platform's sound system (PulseAudio on Linux), or one that never opens.
std::unique_ptr<SystemAudioCapture> createSystemAudioCapture();

// A capture for systems without one: open always fails.
class NullSystemAudioCapture : public SystemAudioCapture {
public:
    bool open(const QDeadlineTimer&) override { return false; }
    QByteArray read() override { return {}; }
    void close() override {}
    QAudioFormat format() const override { return {}; }
    bool lost() const override { return false; }
};
