/* Date-times in the data files: ISO 8601 with seconds and the time's own offset. */
#ifndef MOVRA_STORAGE_ISO_TIME_H
#define MOVRA_STORAGE_ISO_TIME_H

#include <QDateTime>
#include <QString>

/* "2024-05-01T14:03:07+03:00", "Z" for a zero offset, no fraction; empty for an invalid time. */
QString isoTimeText(const QDateTime &time);

/* Keeps the offset written in the text; empty or unparsable text gives an invalid time. */
QDateTime isoTimeFromText(const QString &text);

#endif
