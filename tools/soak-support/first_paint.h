// Calls back once, on the first paint event of the widget it is installed on as event filter.
#pragma once

#include <QObject>

#include <functional>

namespace soak {

class FirstPaint : public QObject {
public:
    // painted runs on the first paint event that passes the filter.
    explicit FirstPaint(std::function<void()> painted, QObject* parent = nullptr);
    // The first paint has been seen.
    bool seen() const { return seen_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::function<void()> painted_;
    bool seen_ = false;
};

} // namespace soak
