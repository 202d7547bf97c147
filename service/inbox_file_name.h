// Names of inbox files.
#pragma once

#include <QString>
#include <QTimeZone>

namespace movra {

// "yyyyMMdd_HHmmss" of the entry time in the zone; the plain seconds when out of date range.
QString inboxBaseName(qint64 epochSecs, const QTimeZone &zone);

// The first free path in the folder: base + ".json", else base + "_1.json", "_2.json", ...;
// empty when none is free within a sane number of tries.
QString freeInboxPath(const QString &dir, const QString &baseName);

} // namespace movra
