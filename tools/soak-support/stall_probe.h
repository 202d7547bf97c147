// Measures how long the thread it lives on (the GUI thread) fails to run its events: a short
// timer notes how late each of its ticks comes. Besides the whole run it keeps the ticks of a
// watch its owner opens and closes (for example while frames arrive).
#pragma once

#include "stall_tally.h"

#include <QElapsedTimer>
#include <QObject>

class QTimer;

namespace soak {

class StallProbe : public QObject {
    Q_OBJECT
public:
    // Interval of the probe's timer, ms.
    static constexpr int kIntervalMs = 5;

    explicit StallProbe(QObject* parent = nullptr);
    void start();
    // The longest time beyond the interval between two ticks, ms.
    double worstStallMs() const { return all_.worstMs(); }
    // Every tick's lateness since start.
    const StallTally& all() const { return all_; }
    // The lateness of the ticks that came while the watch was open.
    const StallTally& watched() const { return watched_; }
    // Opens or closes the watch.
    void setWatching(bool on) { watching_ = on; }
    bool isWatching() const { return watching_; }

private:
    void onTick();

    QTimer* timer_ = nullptr;
    QElapsedTimer clock_;
    qint64 lastNs_ = 0;
    bool watching_ = false;
    StallTally all_;
    StallTally watched_;
};

} // namespace soak
