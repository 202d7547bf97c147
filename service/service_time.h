// The one time format of the web service.
#pragma once

#include <QString>
#include <QtGlobal>

namespace movra {

// Epoch seconds as "yyyy-MM-dd HH:mm:ss+00:00" in UTC, independent of the locale.
QString formatUtcTimestamp(qint64 epochSeconds);

} // namespace movra
