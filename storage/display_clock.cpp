/* The display clock of the running station: the setting's zone and the system clock. */
#include "display_clock.h"

#include "display_time_zone.h"

QDateTime DisplayClock::nowInZone() const
{
    return now().toTimeZone(zone());
}

DisplayClock settingsDisplayClock()
{
    return DisplayClock{[] { return displayTimeZone(); },
                        [] { return QDateTime::currentDateTimeUtc(); }};
}
