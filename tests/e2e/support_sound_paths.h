// The station's two audio paths in the shared test sound server: a receive sink the test plays
// the air into (the program captures its monitor through a remapped source, as the sound
// server hides monitors from programs), and a transmit sink the program plays into and the test
// records. Loaded as modules of their own, so parallel audio tests never mix with them, and
// unloaded by their module indexes.
#pragma once

#include <QList>
#include <QProcess>
#include <QString>

#include <memory>
#include <vector>

namespace movra::test {

class SoundPaths {
public:
    // Names the sinks after prefix (letters, digits and '_').
    explicit SoundPaths(const QString& prefix);
    ~SoundPaths();
    SoundPaths(const SoundPaths&) = delete;
    SoundPaths& operator=(const SoundPaths&) = delete;

    // Loads the modules; false (with error()) when the sound server refused one.
    bool create();
    QString error() const { return error_; }

    // The device the program captures (its audio input setting).
    QString captureDevice() const { return prefix_ + QStringLiteral("_rx_in"); }
    // The device the program plays to (its audio output setting).
    QString playbackDevice() const { return prefix_ + QStringLiteral("_tx"); }
    // The sink the test plays received air into.
    QString airSink() const { return prefix_ + QStringLiteral("_rx"); }

    // Plays mono samples at rate into the air sink and waits until they are played out,
    // handling the test's events meanwhile.
    bool playIntoAir(const std::vector<float>& samples, int rate, int timeoutMs = 60000);

private:
    bool load(const QString& arguments);

    QString prefix_;
    QList<int> modules_;
    QString error_;
};

// Records what the program plays, from the transmit sink's monitor, as mono samples of one
// rate, read as they come (so their count marks how far the recording has got).
class TransmitRecorder {
public:
    TransmitRecorder() = default;
    ~TransmitRecorder();
    TransmitRecorder(const TransmitRecorder&) = delete;
    TransmitRecorder& operator=(const TransmitRecorder&) = delete;

    // Starts recording the monitor of sink with a short latency; false when the recorder did
    // not start.
    bool start(const QString& sink, int rate);
    // Reads what the recorder has written so far; call before looking at samples().
    void pump();
    // Every sample recorded so far.
    const std::vector<float>& samples() const { return samples_; }
    // Ends the recorder (by its own pid) after a last read.
    void stop();

private:
    std::unique_ptr<QProcess> process_;
    QByteArray partial_;
    std::vector<float> samples_;
};

// The first and one past the last sample louder than threshold; {-1, -1} when none is.
struct LoudSpan {
    qint64 first = -1;
    qint64 end = -1;
};
LoudSpan loudSpan(const std::vector<float>& samples, float threshold);

} // namespace movra::test
