/* JSON forms of LogEntry: the full form of the messages file and inbox files, and the
 * publish form sent to the web service. */
#ifndef MOVRA_STORAGE_LOG_ENTRY_JSON_H
#define MOVRA_STORAGE_LOG_ENTRY_JSON_H

#include "log_entry.h"

#include <QJsonObject>

namespace movra {

QJsonObject logEntryToJson(const LogEntry &entry);

/* The full form without the members that only matter on this station. */
QJsonObject logEntryToPublishJson(const LogEntry &entry);

/* Fills `out` (default-constructed by the caller); a missing or mistyped member takes its
 * default, so every object reads and the result is always true. */
bool logEntryFromJson(const QJsonObject &object, LogEntry &out);

} // namespace movra

#endif
