// The receive sound's player: loads the operator's WAV file (or the built-in tone) and plays
// it on the sound server's default output as it is at that moment, never on the output the
// station transmits through, so a received message can never key the transmitter. Loading and
// playing run on a thread of its own; the caller never waits on the disk or the server.
#pragma once

#include "pulse_connection.h"
#include "wav_clip.h"

#include <QByteArray>
#include <QString>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>

struct pa_stream;

class ReceiveSound {
public:
    // The built-in tone, used when no file is chosen or the chosen one cannot be read.
    static inline const QString kBuiltInPath = QStringLiteral(":/sounds/recv.wav");
    // Loudness of the sound as a factor on its samples.
    static constexpr float kVolume = 0.8f;
    // Largest file read; a larger one is not a receive sound.
    static constexpr qint64 kMaxFileBytes = 16 * 1024 * 1024;
    // Longest wait for the server after the sound itself has played, in ms.
    static constexpr int kDrainSlackMs = 3000;
    // Longest a playing sound goes on after the player is told to end, in ms.
    static constexpr int kQuitLookMs = 100;

    // Where the station's transmit audio goes.
    struct TransmitOutput {
        // Through this computer's sound server (false: over the transceiver's network link).
        bool soundCard = true;
        // The saved output's device name; empty: the server's default output.
        QByteArray deviceName;
    };

    // What became of the last play request.
    enum class Outcome { None, Played, SkippedTransmitOutput, NoSound, NoServer, Broken };

    // Starts with no sound and no thread; both come with the first request.
    ReceiveSound();
    // Ends a playing sound and the thread.
    ~ReceiveSound();
    ReceiveSound(const ReceiveSound&) = delete;
    ReceiveSound& operator=(const ReceiveSound&) = delete;

    // Loads the file at path (the built-in tone when path is empty or the file does not read
    // as a WAV sound); returns at once.
    void load(const QString& path);
    // Plays the loaded sound on the server's default output unless the station transmits
    // there; returns at once. A request made while another waits replaces it.
    void play(const TransmitOutput& transmit);

    // Play requests finished so far, and how the last one ended.
    int playsFinished() const { return playsFinished_.load(); }
    Outcome lastOutcome() const { return lastOutcome_.load(); }

private:
    void ensureThread();
    void run();
    void loadNow(const QString& path);
    Outcome playNow(const TransmitOutput& transmit);
    bool playsOnTransmitOutput(const TransmitOutput& transmit, const PulseConnection::Device& output,
                               const QDeadlineTimer& deadline);
    Outcome streamClip(const QByteArray& sinkName);
    bool stopping();
    // With the connection's lock held: waits until done() holds; false when the deadline
    // passes, the connection breaks or the player is ending.
    bool waitUnlessStopping(const std::function<bool()>& done, const QDeadlineTimer& deadline);
    // What the drain's answer sets, and whom it wakes.
    struct DrainWait {
        PulseConnection* connection;
        bool done;
    };
    static void onDrained(pa_stream* stream, int success, void* user);
    static void onStreamState(pa_stream* stream, void* user);
    static void onStreamWrite(pa_stream* stream, size_t length, void* user);

    std::mutex mutex_;
    std::condition_variable wake_;
    std::optional<QString> pendingLoad_;
    std::optional<TransmitOutput> pendingPlay_;
    bool quit_ = false;
    std::thread thread_;
    // Touched only on the player's thread (and under the connection's lock by callbacks).
    WavClip clip_;
    PulseConnection connection_;
    size_t written_ = 0;
    std::atomic<int> playsFinished_{0};
    std::atomic<Outcome> lastOutcome_{Outcome::None};
};
