// Rate limit for repeated status lines: an identical line passes at most once per interval,
// and the copies held back meanwhile are counted and reported once its interval has ended.
#pragma once

#include <QList>
#include <QString>

namespace movra::tci {

class StatusThrottle {
public:
    // A line whose copies were held back, due to be reported.
    struct Held {
        QString text;  // the line
        int count = 0; // copies held back since it was last shown
    };

    // Lines pass once per intervalMs; at most maxLines different lines are tracked.
    explicit StatusThrottle(qint64 intervalMs = 1000, int maxLines = 16);

    // -1 when text is held back (and counted); otherwise it may be shown now, and the value
    // is the number of earlier copies held back that it reports along with it.
    int admit(const QString& text, qint64 nowMs);
    // The held-back counts whose interval has ended by nowMs; each is reported once and
    // restarts its line's interval.
    QList<Held> takeDue(qint64 nowMs);
    // When the next held-back count falls due; -1 when none is held.
    qint64 nextDueMs() const;
    // Forgets every line and count.
    void clear();

private:
    struct Line {
        QString text;
        qint64 shownMs = 0;
        int held = 0;
    };
    // Makes room for one more line: first lines with nothing held, else the oldest.
    void evictOne();

    qint64 intervalMs_;
    int maxLines_;
    QList<Line> lines_;
};

} // namespace movra::tci
