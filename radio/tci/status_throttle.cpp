// Counting rate limit of identical status lines.
#include "tci/status_throttle.h"

#include <algorithm>
#include <limits>

namespace movra::tci {

// A negative interval becomes 0, so every copy passes at once; maxLines is at least 1.
StatusThrottle::StatusThrottle(qint64 intervalMs, int maxLines)
    : intervalMs_(std::max<qint64>(0, intervalMs))
    , maxLines_(std::max(1, maxLines))
{
}

int StatusThrottle::admit(const QString& text, qint64 nowMs)
{
    for (Line& line : lines_) {
        if (line.text != text)
            continue;
        // Example with a 1000 ms interval: a line shown at 0 has copies at 300 and 700 held (held
        // = 2), and a copy at 1200 passes and returns 2.
        if (nowMs - line.shownMs < intervalMs_) {
            // The count stops at the int maximum instead of wrapping.
            if (line.held < std::numeric_limits<int>::max())
                ++line.held;
            return -1;
        }
        const int reported = line.held;
        line.held = 0;
        line.shownMs = nowMs;
        return reported;
    }
    if (lines_.size() >= maxLines_)
        evictOne();
    // A line not seen before passes at once with nothing held.
    lines_.append({text, nowMs, 0});
    return 0;
}

QList<StatusThrottle::Held> StatusThrottle::takeDue(qint64 nowMs)
{
    QList<Held> due;
    for (Line& line : lines_) {
        // Reporting a count restarts its line's interval at nowMs, just as a shown copy does.
        if (line.held > 0 && nowMs - line.shownMs >= intervalMs_) {
            due.append({line.text, line.held});
            line.held = 0;
            line.shownMs = nowMs;
        }
    }
    return due;
}

qint64 StatusThrottle::nextDueMs() const
{
    qint64 next = -1;
    for (const Line& line : lines_) {
        if (line.held > 0 && (next < 0 || line.shownMs + intervalMs_ < next))
            next = line.shownMs + intervalMs_;
    }
    return next;
}

void StatusThrottle::clear()
{
    lines_.clear();
}

void StatusThrottle::evictOne()
{
    // Dropping a quiet line loses no counts; a line with held copies goes only when every line
    // holds some, and then the one shown longest ago goes.
    const auto quiet = std::find_if(lines_.begin(), lines_.end(),
                                    [](const Line& line) { return line.held == 0; });
    if (quiet != lines_.end()) {
        lines_.erase(quiet);
        return;
    }
    const auto oldest = std::min_element(lines_.begin(), lines_.end(), [](const Line& a, const Line& b) {
        return a.shownMs < b.shownMs;
    });
    lines_.erase(oldest);
}

} // namespace movra::tci
