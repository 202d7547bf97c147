// One two-window soak run: two whole station windows on the simulated air link send numbered
// messages to each other at a steady rate of audio time through their compose bars, then only
// listen; the run counts what arrived and what it cost (memory, GUI-thread stalls, CPU).
#pragma once

#include "window_soak_options.h"

#include "air_link.h"
#include "stall_tally.h"

#include <QElapsedTimer>
#include <QObject>
#include <QString>

#include <cstdint>
#include <memory>
#include <vector>

class QTimer;

namespace movra {
struct LogEntry;
}

namespace soak {
class FirstPaint;
class StallProbe;
} // namespace soak

namespace window_soak {

class LinkWindow;

// What a run measured.
struct Figures {
    double startMs = 0.0;            // building both windows to both painted
    int sent = 0;
    int delivered = 0;
    int lost = 0;
    int duplicated = 0;
    int unsent = 0;                  // messages whose turn passed with Send disabled or refused
    int refusedTries = 0;            // presses of Send the window did not take (retried)
    std::vector<int> lostNumbers;
    int frameErrors = 0;             // frames the receivers detected but could not decode
    quint64 captureDrops = 0;        // captured blocks discarded for falling behind the link
    uint64_t rssStartBytes = 0;      // both windows built, shown and painted
    uint64_t rssAfterFirstBytes = 0; // after the first message each way
    uint64_t rssEndBytes = 0;        // after the exchange
    std::vector<uint64_t> rssHourlyBytes; // at each full hour of audio of the exchange
    uint64_t rssListenEndBytes = 0;  // after the listening; 0 when it was left out
    soak::StallTally stalls;         // every probe tick of the exchange
    soak::StallTally arrivalStalls;  // ticks from a send until its frame showed in the other window
    double exchangeAudioSeconds = 0.0;
    double exchangeCpuSeconds = 0.0;
    double listenAudioSeconds = 0.0; // 0 when the listening phase was left out
    double listenCpuSeconds = 0.0;
    int listenEntries = 0;           // messages the windows showed while only listening
};

class WindowSoakRun : public QObject {
    Q_OBJECT
public:
    // The windows keep their files in folders below dataDir.
    WindowSoakRun(const Options& options, const QString& dataDir);
    ~WindowSoakRun() override;

    // Runs the whole soak in the event loop and returns its figures.
    Figures run();

private:
    LinkWindow& window(int index) { return index == 0 ? *a_ : *b_; }
    double exchangeAudioS() const;
    void onBothPainted();
    void startExchange();
    void onTick();
    void beginMessage();
    void trySend();
    void onEntry(int station, const movra::LogEntry& entry);
    void closeWatchLater();
    void endExchange();
    void finishExchange();
    void startListening();
    void finishListening();

    Options options_;
    QString dataDir_;
    movra::sim::AirLink link_;
    std::unique_ptr<LinkWindow> a_;
    std::unique_ptr<LinkWindow> b_;
    std::unique_ptr<soak::FirstPaint> paintA_;
    std::unique_ptr<soak::FirstPaint> paintB_;
    soak::StallProbe* probe_ = nullptr;
    QTimer* tick_ = nullptr;
    Figures figures_;
    QElapsedTimer startClock_;
    uint64_t phaseStartSamples_ = 0;
    double phaseStartCpu_ = 0.0;
    int total_ = 0;        // messages of the exchange
    int next_ = 0;         // index of the next message to begin
    int current_ = -1;     // index of the message waiting to be sent, -1 for none
    std::vector<int> received_;
    std::vector<bool> sentFlags_;
    quint64 drops_[2] = {0, 0};
    quint64 watchGeneration_ = 0;
    bool exchanging_ = false;
    bool draining_ = false;
    bool listening_ = false;
};

} // namespace window_soak
