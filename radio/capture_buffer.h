// The capture side every audio transport shares: DC removal, gain, and a bounded buffer of
// 12000 Hz mono float samples handed from the transport's thread to the modem thread, with
// whole blocks dropped and counted when the consumer falls behind.
#pragma once

#include "dc_blocker.h"

#include <QtGlobal>

#include <cstddef>
#include <functional>
#include <mutex>
#include <optional>
#include <vector>

class CaptureBuffer {
public:
    // Largest byte size the buffer may hold: ten seconds at 12000 Hz of 4-byte samples.
    static constexpr size_t kCapacityBytes = 480000;
    // Shortest time between two reports of the drop count, in ms.
    static constexpr qint64 kDropReportIntervalMs = 5000;
    // Cut-off of the DC blocker on the 12000 Hz stream, in Hz.
    static constexpr double kDcCutoffHz = 120.0;
    // Sample rate of everything that enters the buffer.
    static constexpr double kSampleRate = 12000.0;

    // What one delivered block asks the transport to signal.
    struct Delivery {
        // The block reached the buffer stage (appended or discarded): signal captureReady.
        bool reachedBuffer = false;
        // The block was discarded whole because the buffer was full.
        bool discarded = false;
        // A drop report is due: signal dropCounterChanged with drops.
        bool reportDrops = false;
        // The running drop count, copied while the buffer was locked.
        quint64 drops = 0;
    };

    // Wall clock in ms since the epoch; injectable so the report interval can be tested.
    using Clock = std::function<qint64()>;

    // Starts empty, gain 1, DC blocker at 120 Hz; clock defaults to the system clock.
    explicit CaptureBuffer(Clock clock = {});

    // Clears the DC blocker's state for a new capture start (buffer, drops, gain survive).
    void restartStream();
    // Capture gain in dB; 0 dB is exactly a factor of 1 and leaves samples untouched.
    void setGainDb(double dB);
    // The gain factor in use.
    double gain() const { return gain_; }

    // Delivers one block of 12000 Hz samples: DC blocker, gain, then append or discard under
    // the lock. Only the transport's own thread calls this. Emit nothing while locked: the
    // result says what to signal once the lock is released.
    Delivery deliver(const float* samples, size_t count);
    // Moves every buffered sample out, oldest first; safe from any thread.
    std::vector<float> take();

    // Samples currently buffered.
    size_t bufferedSamples() const;
    // Blocks discarded so far; never reset.
    quint64 dropCount() const;

private:
    Clock clock_;
    DcBlocker dcBlocker_;
    double gain_ = 1.0;
    mutable std::mutex mutex_;
    std::vector<float> samples_;
    quint64 drops_ = 0;
    std::optional<qint64> lastDropReportMs_;
};
