// UTC time text for the service; formatted with a fixed pattern, never the locale.
#include "service_time.h"

#include <QDateTime>
#include <QTimeZone>

namespace movra {

QString formatUtcTimestamp(qint64 epochSeconds)
{
    const QDateTime time = QDateTime::fromSecsSinceEpoch(epochSeconds, QTimeZone::utc());
    return time.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) + QStringLiteral("+00:00");
}

} // namespace movra
