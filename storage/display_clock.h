/* The display time zone and the present moment, handed to what stamps and shows times (the
 * session log), so that a test can fix both without touching the settings or the clock. */
#ifndef MOVRA_STORAGE_DISPLAY_CLOCK_H
#define MOVRA_STORAGE_DISPLAY_CLOCK_H

#include <QDateTime>
#include <QTimeZone>

#include <functional>

/* Where "now" and the display zone come from. */
struct DisplayClock {
    /* The zone every shown time is given in; asked at each use, so a changed setting
     * applies at once. */
    std::function<QTimeZone()> zone;
    /* The present moment, in whatever zone the source gives it. */
    std::function<QDateTime()> now;

    /* The present moment in the display zone. */
    QDateTime nowInZone() const;
};

/* The station's own: the zone of the "timezone" setting and the system clock. */
DisplayClock settingsDisplayClock();

#endif
