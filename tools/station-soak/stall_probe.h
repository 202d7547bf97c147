// Measures how long the thread it lives on (the GUI thread) fails to run its events: a short
// timer notes how late each of its ticks comes.
#pragma once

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
    double worstStallMs() const { return worstMs_; }

private:
    void onTick();

    QTimer* timer_ = nullptr;
    QElapsedTimer clock_;
    qint64 lastNs_ = 0;
    double worstMs_ = 0.0;
};

} // namespace soak
