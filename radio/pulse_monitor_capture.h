// System-audio capture over PulseAudio: a float32 record stream on the monitor of the
// default sink, run by the library's own threaded main loop and drained by read().
#pragma once

#include "pulse_connection.h"
#include "system_audio_capture.h"

#include <QByteArray>
#include <QDeadlineTimer>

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
    // Longest wait for the server to answer while opening; a server that accepts the
    // connection but never answers must not block the capture thread.
    static constexpr int kOpenTimeoutMs = 5000;

    // openTimeoutMs bounds open(); tests shorten it.
    explicit PulseMonitorCapture(int openTimeoutMs = kOpenTimeoutMs);
    ~PulseMonitorCapture() override;
    PulseMonitorCapture(const PulseMonitorCapture&) = delete;
    PulseMonitorCapture& operator=(const PulseMonitorCapture&) = delete;

    // Connects to the server (PULSE_SERVER or the user's default) and starts recording
    // "@DEFAULT_MONITOR@"; false when there is no server or no monitor.
    bool open() override;
    QByteArray read() override;
    void close() override;
    // 48000 Hz, 2 channels, 32-bit float.
    QAudioFormat format() const override;

private:
    static void onStreamState(pa_stream* stream, void* user);
    static void onStreamRead(pa_stream* stream, size_t length, void* user);
    bool openStream(const QDeadlineTimer& deadline);
    void appendUnlessSilent(const void* data, size_t length);

    PulseConnection connection_;
    pa_stream* stream_ = nullptr;
    int openTimeoutMs_;
    QByteArray pending_;
};
