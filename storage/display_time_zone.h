/* The display time zone (setting "timezone") in which every shown or exported time is given. */
#ifndef MOVRA_STORAGE_DISPLAY_TIME_ZONE_H
#define MOVRA_STORAGE_DISPLAY_TIME_ZONE_H

#include <QDateTime>
#include <QString>
#include <QTimeZone>

/* The zone a setting value names: "auto" or empty the system zone, "UTC", "UTC+hh:mm" /
 * "UTC-hh:mm" a fixed offset, else a zone id; anything unusable falls back to the system zone. */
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
