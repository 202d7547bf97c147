// The air log's export: the whole file content, as JSON or as text lines, built in memory so
// that it is written once, all or nothing.
#pragma once

#include "log_entry.h"

#include <QByteArray>
#include <QList>
#include <QString>

namespace air_log {

/* A name ending in ".json", in any letter case, gets JSON; any other name text. */
bool exportsAsJson(const QString &fileName);
/* {"air": [...]}: eleven keys per entry, indented, UTF-8. */
QByteArray exportJson(const QList<movra::LogEntry> &entries);
/* One line per entry, UTF-8; commands rendered in the given command view, and line breaks and
 * other control characters in a message written as escapes ("\n", "\u2028"). */
QByteArray exportText(const QList<movra::LogEntry> &entries, int commandView);

} // namespace air_log
