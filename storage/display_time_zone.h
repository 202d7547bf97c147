/* The display time zone (setting "timezone") in which every shown or exported time is given. */
#ifndef MOVRA_STORAGE_DISPLAY_TIME_ZONE_H
#define MOVRA_STORAGE_DISPLAY_TIME_ZONE_H

#include <QDateTime>
#include <QString>
#include <QTimeZone>

/* The zone a setting value names: "UTC" itself UTC; "UTC+hh:mm" or "UTC-hh:mm" (two unsigned
 * digits each, minutes below 60) that fixed offset; a zone id that the toolkit opens that zone.
 * Anything else ("auto", empty, "utc+03:00", "UTC03:00", "UTC--03:00", "UTC+03:75", an offset
 * beyond 14 hours, an unknown id) gives the system zone. */
QTimeZone timeZoneForSetting(const QString &setting);

/* The zone of the current "timezone" setting, read at every call. */
QTimeZone displayTimeZone();

QDateTime nowInDisplayZone();
QDateTime fromEpochSecsInDisplayZone(qint64 secs);

/* The display zone's present offset: "+03", "-05", "+05:30". */
QString utcOffsetLabel();

/* "yyyy-MM-dd HH:mm:ss (UTC+hh)" in the display zone; empty for 0 or less and for a time
 * beyond the range of dates. */
QString formatWithZone(qint64 secs);

#endif
