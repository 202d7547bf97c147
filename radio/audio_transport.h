// The one interface between the modem side of the station and whatever carries its audio
// (a sound card or a TCI connection). Audio toward the modem is mono float at 12000 Hz in
// -1.0..+1.0; playback takes the same kind of samples and each implementation converts them.
#pragma once

#include <QObject>
#include <QString>

class CaptureBuffer;

#include <cstddef>
#include <vector>

class AudioTransport : public QObject {
    Q_OBJECT
public:
    explicit AudioTransport(QObject* parent = nullptr);
    ~AudioTransport() override;

    // Opens the input and begins delivering samples; false (after captureFailed) when no
    // input can be opened. A second call while open starts capture afresh.
    virtual bool startCapture() = 0;
    // Closes the input; samples already buffered stay until taken.
    virtual void stopCapture() = 0;
    // Plays count samples, then repeats from index loopFrom until stopPlayback; a loop point
    // at or beyond count plays once. The samples are copied before the call returns.
    virtual bool startPlayback(const float* samples, size_t count, size_t loopFrom);
    // Plays count samples once; false (emitting nothing) for no samples.
    virtual bool startPlayback(const float* samples, size_t count) = 0;
    // Ends playback at once; emits nothing.
    virtual void stopPlayback() = 0;
    // Capture is open (each implementation says what counts as open).
    virtual bool isCapturing() const = 0;
    // Rate of the capture source (the device rate, 12000 for TCI); the modem always gets 12000.
    virtual int sampleRate() const = 0;
    // One line describing the open input (device and format).
    virtual QString inputDescription() const = 0;
    // One line describing the last opened output.
    virtual QString outputDescription() const = 0;
    // Moves every buffered capture sample out, oldest first; safe from another thread.
    virtual std::vector<float> takeCaptured() = 0;
    // Capture gain in dB: the factor becomes 10^(dB/20).
    virtual void setGainDb(double dB) = 0;
    // Switches the implementation's diagnostics (debugMessage) on or off.
    virtual void setDebug(bool on) = 0;
    // The output the operator chose by name, for an implementation that can tell when it is
    // missing (outputTroubleChanged); an empty name means nothing to watch. Does nothing by
    // default.
    virtual void setWatchedOutput(const QString& name);

signals:
    // New samples may be waiting; carries no data (the worker pulls them with takeCaptured).
    void captureReady();
    // Running count of captured blocks discarded because the capture buffer was full.
    void dropCounterChanged(quint64 drops);
    // true: playback has started; false: it has played out or failed.
    void playbackActive(bool active);
    // Playback broke off or failed to start.
    void playbackFailed(QString reason);
    // Capture failed to start; reason is a sentence for the operator.
    void captureFailed(QString reason);
    // Capture that was open broke off (its device or sound server went away) and is closed
    // now; reason is a sentence for the operator. A later startCapture may open it again.
    void captureLost(QString reason);
    // The chosen output went missing (reason, a sentence for the operator) or came back
    // (empty reason).
    void outputTroubleChanged(QString reason);
    // A diagnostic line, emitted only while debug is on.
    void debugMessage(QString text);

protected:
    // The delivery every implementation makes of one block of 12000 Hz mono samples: DC
    // blocker, gain and bounded append into buffer, then the drop report (if one is due) and
    // captureReady, both signalled after the buffer's lock is released so that a directly
    // connected slot may take samples at once.
    void deliverCaptured(CaptureBuffer& buffer, const float* samples, size_t count);
};
