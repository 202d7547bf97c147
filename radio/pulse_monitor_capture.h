// System-audio capture over PulseAudio: a float32 record stream on the monitor of the
// default sink, run by the library's own threaded main loop and drained by read(). Each open
// connects anew, so a capture opened after the server came back works again; a stream that
// the server drops (it went away) is marked lost.
#pragma once

#include "pulse_connection.h"
#include "system_audio_capture.h"

#include <QByteArray>
#include <QDeadlineTimer>

#include <atomic>

struct pa_stream;

class PulseMonitorCapture : public SystemAudioCapture {
public:
    // Rate and channels asked of the server; it converts the monitor's own format.
    static constexpr int kSampleRate = 48000;
    static constexpr int kChannels = 2;
    // Most bytes held between two reads (two seconds); later audio is dropped until read.
    static constexpr qsizetype kMaxPendingBytes = kSampleRate * kChannels * 4 * 2;
    // Audio the server gathers before it sends a block, in ms.
    static constexpr int kFragmentMs = 20;

    PulseMonitorCapture();
    ~PulseMonitorCapture() override;
    PulseMonitorCapture(const PulseMonitorCapture&) = delete;
    PulseMonitorCapture& operator=(const PulseMonitorCapture&) = delete;

    // Connects anew to the server (PULSE_SERVER or the user's default) and starts recording
    // "@DEFAULT_MONITOR@"; false when there is no server or no monitor, or the server has not
    // answered by the deadline (one that accepts the connection but never answers must not
    // hold the capture thread).
    bool open(const QDeadlineTimer& deadline) override;
    QByteArray read() override;
    void close() override;
    // 48000 Hz, 2 channels, 32-bit float.
    QAudioFormat format() const override;
    // The stream that open started has broken off.
    bool lost() const override;

private:
    static void onStreamState(pa_stream* stream, void* user);
    static void onStreamRead(pa_stream* stream, size_t length, void* user);
    bool openStream(const QDeadlineTimer& deadline);
    void appendUnlessSilent(const void* data, size_t length);

    PulseConnection connection_;
    pa_stream* stream_ = nullptr;
    // Set once the stream is ready: only a stream that ran can be lost.
    bool streamUp_ = false;
    std::atomic<bool> lost_{false};
    QByteArray pending_;
};
