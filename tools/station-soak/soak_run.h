// One soak run: two stations on the simulated air link send numbered messages to each other in
// turn, one at a time, and the run counts what arrived, how late, and what it cost.
#pragma once

#include "soak_options.h"

#include "air_link.h"
#include "app_controller.h"
#include "app_settings.h"

#include <QElapsedTimer>
#include <QObject>
#include <QString>

#include <cstdint>
#include <memory>
#include <vector>

class QTimer;

namespace soak {

class StallProbe;

// What a run measured.
struct Figures {
    int sent = 0;
    int delivered = 0;
    int lost = 0;
    int duplicated = 0;
    int refused = 0;              // sends the station refused (retried)
    int unsent = 0;               // messages given up after every try was refused or busy
    std::vector<int> lostNumbers; // the numbers of the lost messages, for a rerun's diagnosis
    int frameErrors = 0;          // frames the two receivers detected but could not decode
    // Captured blocks both receivers discarded because they fell behind the link's speed: a
    // loss with drops is the run outpacing the machine, not the air.
    quint64 captureDrops = 0;
    // End of a frame's audio to its log entry, per delivered frame; negative when the entry
    // came first.
    std::vector<double> latencyMs;
    double worstStallMs = 0.0;
    uint64_t rssStartBytes = 0;      // after both stations started
    uint64_t rssAfterFirstBytes = 0; // after the first exchange
    uint64_t rssEndBytes = 0;
    double cpuSeconds = 0.0;
    double audioSeconds = 0.0;     // audio carried by the link (heard by both stations at once)
};

class SoakRun : public QObject {
    Q_OBJECT
public:
    // The stations keep their files under dataDir.
    SoakRun(const Options& options, const QString& dataDir);
    ~SoakRun() override;

    // Runs the whole soak in the event loop and returns its figures.
    Figures run();

private:
    std::unique_ptr<movra::AppController> makeStation(AppSettings& settings,
                                                      movra::sim::AirLinkEnd& end, const QString& call);
    movra::AppController& station(int index) { return index == 0 ? *a_ : *b_; }
    QString callOf(int index) const;
    void sendNext();
    void trySend();
    void onHeard(int speaker);
    void onEntry(int station, const movra::LogEntry& entry);
    void moveOn();
    void finish();

    Options options_;
    QString dataDir_;
    movra::sim::AirLink link_;
    AppSettings settingsA_;
    AppSettings settingsB_;
    std::unique_ptr<movra::AppController> a_;
    std::unique_ptr<movra::AppController> b_;
    StallProbe* probe_ = nullptr;
    QTimer* lossTimer_ = nullptr;
    QTimer* retryTimer_ = nullptr;
    QElapsedTimer clock_;
    Figures figures_;
    int total_ = 0;
    int next_ = 0;         // index of the next message to send
    int current_ = -1;     // index of the message on its way
    int tries_ = 0;
    std::vector<int> received_;
    int lastSentBy_[2] = {-1, -1}; // the message each station sent last
    std::vector<qint64> heardNs_; // when the end of each frame's audio crossed
    std::vector<qint64> entryNs_; // when each frame's log entry came
    std::vector<bool> sentFlags_; // which messages went on the air
    quint64 drops_[2] = {0, 0};   // each receiver's running count of discarded blocks
    bool finishing_ = false;
};

// Median of the values; 0 for none.
double median(std::vector<double> values);

} // namespace soak
