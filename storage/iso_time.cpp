/* ISO 8601 date-times with offsets, independent of the locale. */
#include "iso_time.h"

QString isoTimeText(const QDateTime &time)
{
    if (!time.isValid())
        return QString();
    const QDateTime whole = time.addMSecs(-time.time().msec());
    if (whole.offsetFromUtc() == 0)
        return whole.toUTC().toString(Qt::ISODate); // "Z"
    // Local time would be written without an offset; pin it to its present offset first.
    return whole.toOffsetFromUtc(whole.offsetFromUtc()).toString(Qt::ISODate);
}

QDateTime isoTimeFromText(const QString &text)
{
    if (text.isEmpty())
        return QDateTime();
    const QDateTime time = QDateTime::fromString(text, Qt::ISODate);
    return time.isValid() ? time : QDateTime();
}
