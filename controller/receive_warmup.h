// The warm-up after a capture start: for a while the modem is given no audio, so the clicks of
// an opening device are not taken for signal. Each start begins a new warm-up; only the timer
// of the newest start may end it.
#pragma once

#include <QObject>

#include <functional>

namespace movra {

class ReceiveWarmup : public QObject {
public:
    // setWarmup is told true when a warm-up begins and false when the newest one has lasted
    // durationMs.
    ReceiveWarmup(int durationMs, std::function<void(bool)> setWarmup, QObject* parent = nullptr);

    // Begins a warm-up now; an earlier one still running is replaced.
    void begin();
    // A warm-up is running.
    bool active() const { return active_; }

private:
    int durationMs_;
    std::function<void(bool)> setWarmup_;
    quint64 generation_ = 0;
    bool active_ = false;
};

} // namespace movra
