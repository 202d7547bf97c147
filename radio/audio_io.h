// The sound-card transport: captures from a sound-server source chosen by its name (or the
// server's default), or the computer's own output through the system-audio capture when the
// saved input is "@system-loopback", turns every block into 12000 Hz mono float for the modem,
// and plays transmit audio converted to the output's rate on a sink chosen the same way. It
// talks to the sound server itself, with a fresh connection whenever the server went away, and
// reports a capture that breaks off (sound card or system audio), so the station hears and
// transmits again once a restarted server is back. Lives on the capture
// thread; the playback is fed from the sound library's own loop thread, so that capture work
// never delays it; reads the saved device names from the settings at every start.
#pragma once

#include "audio_transport.h"
#include "capture_buffer.h"
#include "pulse_playback.h"
#include "resampler.h"
#include "system_audio_capture.h"

#include <QAudio>
#include <QAudioFormat>
#include <QDeadlineTimer>
#include <QElapsedTimer>

#include <atomic>
#include <memory>

class AppSettings;
class PulseCapture;
class QTimer;

class AudioIo : public AudioTransport {
    Q_OBJECT
public:
    // The saved input id that selects the capture of the computer's own output.
    static inline const QString kSystemLoopbackId = QStringLiteral("@system-loopback");
    // Poll interval of the system-audio capture in ms.
    static constexpr int kLoopbackPollMs = 20;
    // Poll interval while the end of a playback drains from the sound server, in ms.
    static constexpr int kDrainPollMs = PulsePlayback::kDrainPollMs;
    // How long after its expected end a playback may still play out before it has failed, in
    // ms (counted from when the server starts playing it).
    static constexpr int kEndGraceMs = PulsePlayback::kEndGraceMs;
    // The name of the thread that feeds the output.
    static inline const QString kPlaybackThreadName = QStringLiteral("movra-playback");
    // How long after our own playback ends the system-audio capture is still not heard, in
    // ms: the server's record path still carries the last of the transmission.
    static constexpr int kOwnEchoMs = 250;
    // How often a watched output is looked for, in ms.
    static constexpr int kOutputWatchMs = 3000;

    // settings supplies "audio_input" and "audio_output" at every start.
    explicit AudioIo(AppSettings& settings, QObject* parent = nullptr);
    // Closes capture, then playback, and their connections to the sound server.
    ~AudioIo() override;

    // Replaces the maker of system-audio captures (the platform's by default).
    void setSystemCaptureFactory(SystemAudioCaptureFactory factory);
    // Longest wait, in ms, for the sound server to open a stream at a start (the
    // connection's own bound by default), sound card and system audio alike; a start that
    // takes longer fails.
    void setStartTimeoutMs(int ms);
    // How often a watched output is looked for, in ms (kOutputWatchMs by default).
    void setOutputWatchMs(int ms);

    using AudioTransport::startPlayback;
    // Opens the saved input, the server's default one when none is saved, or the system
    // audio. A saved input that is missing fails the start, naming it.
    bool startCapture() override;
    void stopCapture() override;
    // Plays on the saved output, or the server's default one when none is saved, looping from
    // loopFrom. A saved output that is missing fails the start (playbackFailed, naming it).
    bool startPlayback(const float* samples, size_t count, size_t loopFrom) override;
    bool startPlayback(const float* samples, size_t count) override;
    void stopPlayback() override;
    // True while a sound-card input is open (false while capturing the system audio).
    bool isCapturing() const override;
    // The input device's rate (48000 before any start).
    int sampleRate() const override;
    QString inputDescription() const override;
    QString outputDescription() const override;
    std::vector<float> takeCaptured() override;
    void setGainDb(double dB) override;
    void setDebug(bool on) override;
    // Looks for the output called name at once and then every few seconds, and tells when it
    // goes missing or comes back (outputTroubleChanged); an empty name ends the watch.
    void setWatchedOutput(const QString& name) override;

    // "%1 Hz, %2 ch, fmt=%3" of a format.
    static QString formatDescription(const QAudioFormat& format);
    // Short name of a sink error ("open", "io", "underrun", "fatal", "unknown").
    static QString sinkErrorName(QAudio::Error error);
    // The reason given while the device the operator chose by name is not there.
    static QString missingDeviceText(const QByteArray& name);

private:
    bool openSource(const QByteArray& name);
    bool openLoopback();
    void closeCapture();
    bool openSink(const float* samples, size_t count, size_t loopFrom);
    void closePlayback();
    PulseCapture& soundCardCapture();
    PulsePlayback& soundCardPlayback();
    void onSoundCardReady(quint64 run);
    void onSoundCardLost(quint64 run);
    void onLoopbackTick();
    void onCaptured(const char* bytes, qint64 length, const QAudioFormat& format);
    void onPlaybackActive(quint64 run, bool on);
    void onPlaybackFailed(quint64 run, PulsePlayback::Failure failure);
    void checkWatchedOutput();
    // Notes whether the chosen output was found, telling a change.
    void noteOutputMissing(bool missing);
    // What the system audio caught while our own transmission played is the transmission.
    void discardOwnTransmission();
    // The playback is over (played out or failed): capture from the system audio is heard again.
    void endPlayback();
    void emitDebug(const QString& text);

    AppSettings& settings_;
    int startTimeoutMs_ = PulseConnection::kStartTimeoutMs;
    std::unique_ptr<PulseCapture> soundCard_;
    // Numbers the sound-card captures; calls from any other than the open one are stale.
    std::atomic<quint64> captureRun_{0};
    bool capturing_ = false;
    // The input name the open capture was asked for (empty: the server's default).
    QByteArray captureName_;
    std::unique_ptr<PulsePlayback> playback_;
    // Numbers the playbacks; signals of any other than the open one are stale.
    quint64 playbackRun_ = 0;
    // A playback runs: from its start until it plays out, fails or is stopped. The system audio
    // is not heard meanwhile, as it carries the transmission itself.
    bool playing_ = false;
    QAudioFormat inputFormat_;
    QAudioFormat outputFormat_;
    QString inputDescription_;
    QString outputDescription_;
    Resampler captureResampler_;
    Resampler playbackResampler_;
    CaptureBuffer capture_;
    bool debug_ = false;
    QElapsedTimer playbackClock_;
    bool loopbackActive_ = false;
    // Until it expires, the system audio still carries the end of our own playback.
    QDeadlineTimer ownEchoEnds_;
    QTimer* loopbackTimer_ = nullptr;
    std::unique_ptr<SystemAudioCapture> loopback_;
    SystemAudioCaptureFactory loopbackFactory_;
    // The watch of the chosen output, on a connection of its own so that it never waits on or
    // disturbs a playback.
    QByteArray watchedOutput_;
    bool outputMissing_ = false;
    int outputWatchMs_ = kOutputWatchMs;
    QTimer* outputWatchTimer_ = nullptr;
    std::unique_ptr<PulseConnection> watchLink_;
};
